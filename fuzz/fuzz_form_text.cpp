// Text form descriptions: parsing, and reading into components, must fail cleanly; what parses
// converts back to text and to the same binary form again, and what the form tool reads of
// anyone's forms (keeping what it does not know) writes back and reads again unchanged. The help
// tables' splice (kivform --set-help-table) gives the same bytes for the same tables, and new
// tables that read back as given, in text and in either binary form.
#include <cstdlib>
#include <memory>

#include <kiv/core/classicform.h>
#include <kiv/core/filer.h>
#include <kiv/core/generic.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

namespace {
std::string Contents(TMemoryStream &S) {
  return {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())};
}

template <class F> std::string Convert(const std::string &In, F Fn) {
  TMemoryStream A, B;
  A.WriteBuffer(In.data(), static_cast<int32_t>(In.size()));
  A.SetPosition(0);
  Fn(&A, &B);
  return Contents(B);
}
std::string ToBinary(const std::string &Text) {
  return Convert(Text, [](TStream *A, TStream *B) { ObjectTextToBinary(A, B); });
}
std::string ToText(const std::string &Binary) {
  return Convert(Binary, [](TStream *A, TStream *B) { ObjectBinaryToText(A, B); });
}

// Reads keeping what is not known and writes it back.
std::string Rewrite(const std::string &Binary) {
  TMemoryStream In, Out;
  In.WriteBuffer(Binary.data(), static_cast<int32_t>(Binary.size()));
  In.SetPosition(0);
  TKeptDescription Kept;
  std::unique_ptr<TComponent> Root;
  {
    TReader Reader(&In);
    Reader.KeepUnknown(&Kept);
    Root.reset(Reader.ReadRootComponent(nullptr));
  }
  TWriter(&Out).WriteDescription(Kept);
  return Contents(Out);
}
void CheckSplice(const std::string &Description) {
  std::unique_ptr<TFormHelpTables> Tables;
  try {
    Tables = std::make_unique<TFormHelpTables>(Description);
  } catch (const Exception &) {
    return;
  }
  if (Tables->Description() != Description) std::abort();
  for (int I = 0; I < Tables->Count(); ++I) {
    if (I % 2) Tables->Table(I)->Clear();
    Tables->Table(I)->AddObject("New", TKivHelpData::Create("Hi", 7));
  }
  std::string Written;
  try {
    Written = Tables->Description();
  } catch (const EWriteError &) {
    return; // a table of the most names a table stores, and one more
  }
  try {
    TFormHelpTables Back(Written);
    if (Back.Count() != Tables->Count()) std::abort();
    for (int I = 0; I < Back.Count(); ++I)
      if (Back.Name(I) != Tables->Name(I) || !SameHelpTable(*Back.Table(I), *Tables->Table(I)))
        std::abort();
  } catch (const Exception &) {
    std::abort();
  }
}
} // namespace

// Reading controls may make fonts and bitmaps; nothing is shown.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  // The form tool's classes: the standard ones and the component's.
  static bool Registered = (RegisterStandardClasses(), RegisterKivHelpClasses(), true);
  (void)Registered;
  std::string Binary;
  try {
    Binary = ToBinary(std::string(reinterpret_cast<const char *>(Data), Size));
  } catch (const Exception &) {
    return 0;
  }
  CheckSplice(std::string(reinterpret_cast<const char *>(Data), Size));
  CheckSplice(Binary);
  try {
    TMemoryStream Classic;
    TClassicHeader Header;
    BinaryToClassic(reinterpret_cast<const uint8_t *>(Binary.data()), Binary.size(), &Classic,
                    &Header);
    CheckSplice(Contents(Classic));
  } catch (const EWriteError &) {} // a class name too long for the classic form
  // Whatever the parser makes, the writer writes, and it reads as the same binary form.
  try {
    if (ToBinary(ToText(Binary)) != Binary) std::abort();
  } catch (const Exception &) {
    std::abort();
  }
  try {
    TMemoryStream Bin;
    Bin.WriteBuffer(Binary.data(), static_cast<int32_t>(Binary.size()));
    Bin.SetPosition(0);
    std::unique_ptr<TComponent> Root(ReadComponent(&Bin, nullptr));
  } catch (const Exception &) {}
  std::string Once;
  try {
    Once = Rewrite(Binary);
  } catch (const Exception &) {
    return 0;
  }
  // Written back once, the description stays as it is.
  if (Rewrite(Once) != Once) std::abort();
  return 0;
}
