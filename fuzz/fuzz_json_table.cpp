// Help tables as JSON (kivform --set-help-table): whatever the reader takes goes into a form
// description, text and binary, which then reads back as the same tables and prints as JSON that
// reads as them again; whatever it refuses leaves the description as it was. The second table's
// texts are in cp1251, the first's in the Western code page.
#include <cstdlib>
#include <string>

#include <kiv/core/streams.h>
#include <kiv/core/textform.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helptable_json.h>

using namespace kiv;

namespace {
const std::string Text = "object F: TForm1\n"
                         "  Caption = 'x'\n"
                         "  object KivHelp1: TKivHelp\n"
                         "    HelpText.Strings = (\n"
                         "      'A')\n"
                         "    HelpText.HelpData = {\n"
                         "      010001000003004869000107000000}\n"
                         "    Color = clWhite\n"
                         "  end\n"
                         "  object KivHelp2: TKivHelp\n"
                         "    CodePage = 'cp1251'\n"
                         "  end\n"
                         "end\n";

void Check(const std::string &Description, std::string_view Json) {
  TFormHelpTables Tables(Description);
  try {
    SetHelpTablesFromJson(Tables, Json);
  } catch (const EHelpTableJson &) {
    if (Tables.Description() != Description) std::abort();
    return;
  }
  std::string Written = Tables.Description();
  TFormHelpTables Back(Written);
  if (Back.Count() != Tables.Count()) std::abort();
  for (int I = 0; I < Back.Count(); ++I)
    if (!SameHelpTable(*Back.Table(I), *Tables.Table(I))) std::abort();
  // Printed and read again, the tables are the same, and so is the description.
  TFormHelpTables Again(Written);
  SetHelpTablesFromJson(Again, HelpTablesToJson(Back));
  if (Again.Description() != Written) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static const std::string Binary = [] {
    TMemoryStream In, Out;
    In.WriteBuffer(Text.data(), static_cast<int32_t>(Text.size()));
    In.SetPosition(0);
    ObjectTextToBinary(&In, &Out);
    return std::string(reinterpret_cast<const char *>(Out.Memory()),
                       static_cast<size_t>(Out.Size()));
  }();
  std::string_view Json(reinterpret_cast<const char *>(Data), Size);
  Check(Text, Json);
  Check(Binary, Json);
  return 0;
}
