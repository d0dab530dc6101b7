// The PO import: any bytes, as a PO file read by gettext's library, put into the main
// demonstration form in its text and its binary form. Either both refuse it with a message, or
// both give a description that reads, says the same in either form, and differs from the form
// only in the values of its HelpData.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include <kiv/core/streams.h>
#include <kiv/core/textform.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helppo.h>

using namespace kiv;

namespace {
std::string TextForm, BinaryForm, PoPath;
int PoFd = -1;

std::string ToBinary(const std::string &Text) {
  TCustomMemoryStream In(Text.data(), static_cast<int64_t>(Text.size()));
  TMemoryStream Out;
  ObjectTextToBinary(&In, &Out);
  return {reinterpret_cast<const char *>(Out.Memory()), static_cast<size_t>(Out.Size())};
}

[[noreturn]] void Broken(const char *What) {
  std::fprintf(stderr, "fuzz_po_import: %s\n", What);
  std::abort();
}

// The description with the PO file's translations, or false when it was refused.
bool Apply(const std::string &Form, std::string &Out) {
  TFormHelpTables Help(Form);
  TPoApplied Applied;
  try {
    ApplyHelpPo(Help, PoPath, Applied);
  } catch (const EPoError &) {
    return false;
  }
  Out = Help.Description();
  return true;
}

// Out says what In says but for the texts of its tables: with In's tables put back, it is In
// again, byte for byte (a binary description's tables are written as they were read).
void CheckOnlyHelpData(const std::string &In, const std::string &Out) {
  TFormHelpTables A(In), B(Out);
  if (A.Count() != B.Count()) Broken("tables lost or made");
  for (int I = 0; I < A.Count(); ++I) {
    if (A.Name(I) != B.Name(I) || A.Table(I)->Count() != B.Table(I)->Count())
      Broken("a table's names changed");
    CopyHelpTable(*A.Table(I), *B.Table(I));
  }
  if (B.Description() != In) Broken("more than the help texts changed");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  TMemoryStream S;
  S.LoadFromFile(KIV_SOURCE_DIR "/resources/kivhdem1.kfm");
  TextForm.assign(reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size()));
  BinaryForm = ToBinary(TextForm);
  // gettext's library reads a file by its name: one in memory, written anew for each input.
  PoFd = memfd_create("po", 0);
  if (PoFd < 0) Broken("no memory file");
  PoPath = "/proc/self/fd/" + std::to_string(PoFd);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (ftruncate(PoFd, 0) != 0 || pwrite(PoFd, Data, Size, 0) != static_cast<ssize_t>(Size))
    Broken("cannot write the memory file");
  std::string Text, Binary;
  bool TextDone = Apply(TextForm, Text);
  bool BinaryDone = Apply(BinaryForm, Binary);
  if (TextDone != BinaryDone) Broken("the text and the binary form took it differently");
  if (!TextDone) return 0;
  if (ToBinary(Text) != Binary) Broken("the text and the binary form translated differ");
  CheckOnlyHelpData(BinaryForm, Binary);
  return 0;
}
