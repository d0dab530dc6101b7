// The PO import: any bytes, as a PO file read by gettext's library, put into the main
// demonstration form in its text and its binary form. Either both refuse it with a message, or
// both give a description that reads, says the same in either form, and differs from the form
// only in the values of its HelpData.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <kiv/helpfiles/formhelp.h>
#include <kiv/helpfiles/helppo.h>
#include <kiv/core/streams.h>
#include <kiv/core/textform.h>

using namespace kiv;

namespace {
std::string TextForm, BinaryForm;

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
bool Apply(const std::string &Form, std::string_view Po, std::string &Out) {
  TDescriptionHelp Help(Form);
  TPoApplied Applied;
  try {
    ApplyHelpPo(Help, Po, "input.po", Applied);
  } catch (const EPoError &) {
    return false;
  }
  Out = Help.Write();
  return true;
}

// Between (and around) the HelpData values, the bytes of Out are those of In.
void CheckOnlyHelpData(const std::string &In, const std::string &Out) {
  TDescriptionHelp A(In), B(Out);
  if (A.Tables().size() != B.Tables().size()) Broken("tables lost or made");
  size_t FromA = 0, FromB = 0;
  for (size_t I = 0; I <= A.Tables().size(); ++I) {
    size_t ToA = I < A.Tables().size() ? A.Tables()[I].ValueAt : In.size();
    size_t ToB = I < B.Tables().size() ? B.Tables()[I].ValueAt : Out.size();
    if (In.compare(FromA, ToA - FromA, Out, FromB, ToB - FromB) != 0)
      Broken("more than the HelpData changed");
    if (I < A.Tables().size()) {
      if (A.Tables()[I].Path != B.Tables()[I].Path ||
          A.Tables()[I].Table->Count() != B.Tables()[I].Table->Count())
        Broken("a table's names changed");
      FromA = A.Tables()[I].ValueEnd;
      FromB = B.Tables()[I].ValueEnd;
    }
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  TMemoryStream S;
  S.LoadFromFile(KIV_SOURCE_DIR "/resources/kivhdem1.kfm");
  TextForm.assign(reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size()));
  BinaryForm = ToBinary(TextForm);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const std::string_view Po(reinterpret_cast<const char *>(Data), Size);
  std::string Text, Binary;
  bool TextDone = Apply(TextForm, Po, Text);
  bool BinaryDone = Apply(BinaryForm, Po, Binary);
  if (TextDone != BinaryDone) Broken("the text and the binary form took it differently");
  if (!TextDone) return 0;
  if (ToBinary(Text) != Binary) Broken("the text and the binary form translated differ");
  CheckOnlyHelpData(BinaryForm, Binary);
  return 0;
}
