// Form descriptions that carry a help component: round trips byte for byte, the reader's
// failures in its own words, and the shipped descriptions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "formtest.h"
#include "helpform.h"
#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

using kivtest::Contents;
using kivtest::ErrorOf;
using kivtest::Load;
using kivtest::TTrickleStream;
using namespace kivtest;

namespace {

// Constructing this global registers the classes before main runs, so every test can read
// descriptions. A class missing here ends a read with "Class ... not found", as the failure table
// below shows for TKivHelpPopupX.
struct TRegistered {
  TRegistered() {
    RegisterKivHelpClasses();
    // FormText has a THelpForm at its root, so the form class is needed besides the help classes.
    RegisterClass(THelpForm::StaticClass());
  }
} Registered;

// Written as the converter writes, so that every round trip must give it back unchanged.
const std::string FormText = "object HelpForm: THelpForm\n"
                             "  Font.Color = clWindowText\n"
                             "  Font.Height = -13\n"
                             "  Font.Name = 'Arial'\n"
                             "  Font.Style = [fsBold]\n"
                             "  object KivHelp1: TKivHelp\n"
                             "    HelpText.Strings = (\n"
                             "      'A'\n"
                             "      'B'\n"
                             "      'bOK')\n"
                             "    HelpText.HelpData = {\n"
                             "      0300010000030048690001070000000001341206002D3E624F4B00050000"
                             "0000}\n"
                             "    Color = clWhite\n"
                             "    Font.Color = clNavy\n"
                             "    Font.Height = -13\n"
                             "    Font.Name = 'Times New Roman'\n"
                             "    Font.Style = [fsItalic, fsUnderline]\n"
                             "    ParentFont = False\n"
                             "    MaxWidth = 65535\n"
                             "    MoreText = 'It''s more'#13#10 +\n"
                             "      'and more'\n"
                             "    OnHelpDone = KivHelp1HelpDone\n"
                             "  end\n"
                             "end\n";

// Reads text or binary into a new component tree that the caller owns. With Trickle set, the same
// bytes go through a TTrickleStream and ReadComponent instead of ReadDescription, so both ways of
// reading can be held to one result.
std::unique_ptr<TComponent> Read(const std::string &Bytes, bool Trickle = false) {
  if (!Trickle) return ReadDescription(Bytes);
  TTrickleStream In(Bytes);
  // The null second argument asks for a new root; ReadingIntoAnExistingComponentReplacesItsTable
  // passes a component there to have it filled instead.
  return std::unique_ptr<TComponent>(ReadComponent(&In, nullptr));
}

// Checks the converter alone first, then reads text and binary by both routes, four combinations
// in all. Whatever the input was, the tree must write the same binary, so a value lost in reading
// or writing shows up in the last comparison even if no line here names it.
TEST(KivHelpForm, RoundTripsByteForByte) {
  std::string Binary = TextToBinary(FormText);
  EXPECT_EQ(BinaryToText(Binary), FormText);
  for (bool Trickle : {false, true})
    for (const std::string &Input : {FormText, Binary}) {
      SCOPED_TRACE(Trickle ? "trickle" : "memory");
      auto Root = Read(Input, Trickle);
      auto *Form = As<THelpForm>(Root.get());
      // The reader fills the form's field from the object's name. An ASSERT, because the lines
      // below go through this pointer.
      ASSERT_NE(Form->KivHelp1, nullptr);
      TKivHelp *Help = Form->KivHelp1;
      EXPECT_EQ(Help->Owner(), Form);
      TKivHelpText *Table = Help->HelpText();
      // Names and entries share their indexes: 'A', 'B' and 'bOK' are 0, 1 and 2.
      ASSERT_EQ(Table->Count(), 3);
      EXPECT_STREQ(As<TKivHelpData>(Table->Objects(0))->Text, "Hi");
      // A name without an entry keeps its place with a null object; dropping it would move the
      // entry of 'bOK' from index 2 to 1.
      EXPECT_EQ(Table->Objects(1), nullptr);
      auto *OK = As<TKivHelpData>(Table->Objects(2));
      // The entry's text is separate from its name: the name is 'bOK', the text "->bOK".
      EXPECT_STREQ(OK->Text, "->bOK");
      EXPECT_EQ(OK->ReservedWord, 0x1234);
      EXPECT_EQ(OK->ReservedByte, 5);
      EXPECT_EQ(Help->Color(), clWhite);
      EXPECT_EQ(Help->Font()->Name(), "Times New Roman");
      EXPECT_FALSE(Help->ParentFont());
      // The largest width the reader takes; 65536 is refused in the failure table.
      EXPECT_EQ(Help->MaxWidth(), 65535);
      // The doubled quote in the description stands for one, #13#10 for the line break, and the
      // plus sign joins the two pieces.
      EXPECT_EQ(Help->MoreText(), "It's more\r\nand more");
      // Calling the event shows that the stored method name was bound to this form's own handler,
      // which notes its sender in LastDone.
      Help->OnHelpDone()(Help);
      EXPECT_EQ(Form->LastDone, Help);
      EXPECT_EQ(WriteDescription(Form), Binary);
    }
}

// Here the help component is the root, without a form around it. The description names no
// OnHelpDone handler, since a method is looked up in the root's class: the failure table has "not
// found in TKivHelp" for such a case.
TEST(KivHelpForm, AComponentAtTheRootRoundTripsToo) {
  const std::string Text = "object KivHelp1: TKivHelp\n"
                           "  HelpText.Strings = (\n"
                           "    'A'\n"
                           "    'B')\n"
                           "  HelpText.HelpData = {\n"
                           "    02000100000300486900010700000000}\n"
                           "  Color = 15269887\n"
                           "  Font.Color = clWindowText\n"
                           "  Font.Height = -11\n"
                           "  Font.Name = 'MS Sans Serif'\n"
                           "  Font.Style = []\n"
                           "  ParentFont = True\n"
                           "  MaxWidth = 300\n"
                           "  MoreText = 'Click here or press F1 for more...'\n"
                           "end\n";
  std::string Binary = TextToBinary(Text);
  auto Root = Read(Binary);
  EXPECT_EQ(WriteDescription(Root.get()), Binary);
  EXPECT_EQ(BinaryToText(WriteDescription(Root.get())), Text);
}

// The code page is stored before the texts, and only where it is not the Western one: a
// description without it stays as it was.
TEST(KivHelpForm, TheCodePageRoundTripsWhereItIsGiven) {
  // An empty string means that the description has no CodePage line. The property then stays empty
  // although the table works in cp1252, while a 'cp1252' that was given is kept and written back,
  // so the two cases remain distinct.
  for (const std::string CodePage : {"", "cp1251", "cp1252"}) {
    SCOPED_TRACE(CodePage);
    std::string Text = FormText;
    // The line must stand where the writer puts it, ahead of the texts, or the comparison at the
    // end of the loop would fail on order alone.
    if (!CodePage.empty())
      Text.insert(Text.find("    HelpText.Strings"), "    CodePage = '" + CodePage + "'\n");
    auto Root = Read(Text);
    TKivHelp *Help = As<THelpForm>(Root.get())->KivHelp1;
    EXPECT_EQ(Help->CodePage(), CodePage);
    EXPECT_EQ(Help->HelpText()->CodePage().Name(), CodePage == "cp1251" ? "cp1251" : "cp1252");
    EXPECT_EQ(BinaryToText(WriteDescription(Root.get())), Text);
  }
}

// Reading into a component that already has a table must release the old entries and keep the
// table object itself, so that pointers to the table stay good.
TEST(KivHelpForm, ReadingIntoAnExistingComponentReplacesItsTable) {
  // Static, so that the lambda below can count without a capture; set to 0 by hand because a
  // static keeps its value when the test is repeated in one process.
  static int GoneCount;
  GoneCount = 0;
  SetHelpEntryGoing([](TKivHelpData *) { ++GoneCount; });
  auto Root = Read(FormText);
  auto *Form = As<THelpForm>(Root.get());
  TKivHelpText *Table = Form->KivHelp1->HelpText();
  TMemoryStream In;
  Load(In, "object KivHelp1: TKivHelp\n"
           "  HelpText.Strings = (\n"
           "    'Only')\n"
           "  HelpText.HelpData = {0100010000020041000100000000}\n"
           "end\n");
  ReadComponent(&In, Form->KivHelp1);
  // Three names but two entries, as 'B' has none, hence 2 and not 3.
  EXPECT_EQ(GoneCount, 2); // the two entries the names took with them
  EXPECT_EQ(Form->KivHelp1->HelpText(), Table);
  ASSERT_EQ(Table->Count(), 1);
  EXPECT_STREQ(As<TKivHelpData>(Table->Objects(0))->Text, "A");
  // Taken out before Root goes at the end of the scope, so the hook does not outlast the test or
  // count the remaining entry.
  SetHelpEntryGoing(nullptr);
}

TEST(KivHelpForm, ReaderFailuresInTheClassLibrarysWords) {
  const std::string Head = "object KivHelp1: TKivHelp\n"
                           "  HelpText.Strings = (\n"
                           "    'A'\n"
                           "    'B')\n";
  // A failure in a property is prefixed with the component and the full property path, such as
  // KivHelp1.HelpText.HelpData. An unknown class has no such prefix, and a fault in the text's
  // syntax gives the line instead.
  const std::pair<std::string, std::string> Cases[] = {
      {Head + "  HelpText.HelpData = {0200 00}\nend",
       "Error reading KivHelp1.HelpText.HelpData: Stream read error"},
      {Head + "  HelpText.HelpData = {}\nend",
       "Error reading KivHelp1.HelpText.HelpData: Stream read error"},
      {Head + "  HelpText.HelpData = {0300 00 00 0100000000000000000000}\nend",
       "Error reading KivHelp1.HelpText.HelpData: List index out of bounds"},
      {Head + "  HelpText.HelpData = 5\nend",
       "Error reading KivHelp1.HelpText.HelpData: Invalid property value"},
      {Head + "  HelpText.Strings = 'A'\nend",
       "Error reading KivHelp1.HelpText.Strings: Invalid property value"},
      {Head + "  HelpText = KivHelp1\nend",
       "Error reading KivHelp1.HelpText: Invalid property value"},
      {Head + "  Colour = 5\nend", "Error reading KivHelp1.Colour: Property Colour does not exist"},
      {Head + "  HelpText.Data = {}\nend",
       "Error reading KivHelp1.HelpText.Data: Property Data does not exist"},
      {Head + "  MaxWidth = 'wide'\nend",
       "Error reading KivHelp1.MaxWidth: Invalid property value"},
      {Head + "  MaxWidth = 65536\nend", "Error reading KivHelp1.MaxWidth: Invalid property value"},
      {Head + "  ParentFont = 1\nend", "Error reading KivHelp1.ParentFont: Invalid property value"},
      {Head + "  MoreText = More\nend", "Error reading KivHelp1.MoreText: Invalid property value"},
      {Head + "  CodePage = 'cp9999'\nend",
       "Error reading KivHelp1.CodePage: Unknown code page 'cp9999'"},
      {Head + "  CodePage = 1251\nend", "Error reading KivHelp1.CodePage: Invalid property value"},
      {Head + "  OnHelpDone = Nowhere\nend",
       "Error reading KivHelp1.OnHelpDone: Method Nowhere not found in TKivHelp"},
      {Head + "  object Inner: TKivHelpPopupX\n  end\nend", "Class TKivHelpPopupX not found"},
      {Head + "  MoreText = 'unterminated\nend",
       "Invalid form description at line 5: unterminated string in MoreText"},
  };
  for (const auto &Case : Cases) {
    const std::string &Text = Case.first, &Message = Case.second;
    SCOPED_TRACE(Text);
    EXPECT_EQ(ReadError(Text), Message);
  }
}

TEST(KivHelpForm, TruncatedOrOverlongBinaryFailsCleanly) {
  std::string Binary = TextToBinary(FormText);
  // Each proper prefix must fail, the empty one included; the full length is left out because it
  // reads correctly. Only the exception type is checked here, not its message.
  for (size_t Length = 0; Length < Binary.size(); ++Length) {
    SCOPED_TRACE(Length);
    std::string Cut = Binary.substr(0, Length);
    EXPECT_NE(ErrorOf<EReadError>([&] { Read(Cut); }), "no error");
  }
  // Offsets count from 0, so the first surplus byte has the size as its offset: after 100 good
  // bytes it is byte 100.
  EXPECT_EQ(ErrorOf<EReadError>([&] { Read(Binary + "\x01"); }),
            "Invalid form description at byte " + std::to_string(Binary.size()) +
                ": data after the end of the description");
}

// The shipped descriptions convert both ways without loss; once every class a description names
// is registered, it is also in the converter's own layout, and it reads into components that
// write it back unchanged.
TEST(KivHelpForm, ShippedDescriptionsRoundTrip) {
  const std::filesystem::path Dir = std::filesystem::path(KIV_SOURCE_DIR) / "resources";
  std::vector<std::string> Skipped;
  int Files = 0;
  for (const auto &Entry : std::filesystem::directory_iterator(Dir)) {
    if (Entry.path().extension() != ".kfm") continue;
    ++Files;
    SCOPED_TRACE(Entry.path().filename().string());
    // Binary mode keeps the line ends as stored, which the byte comparison with Back needs.
    std::ifstream In(Entry.path(), std::ios::binary);
    std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::string Binary = TextToBinary(Text);
    std::string Back = BinaryToText(Binary);
    // Compares binaries, not texts, so this holds also for files whose layout differs from the
    // converter's.
    EXPECT_EQ(TextToBinary(Back), Binary);

    // Collects whether every class named on an "object" line is registered. For "  object
    // KivHelp1: TKivHelp" the part after the colon is taken and trimmed to "TKivHelp"; a line
    // without a colon has the class right after "object ".
    bool Known = true;
    std::istringstream Lines(Text);
    for (std::string Line; std::getline(Lines, Line);) {
      size_t At = Line.find_first_not_of(' ');
      if (At == std::string::npos || Line.compare(At, 7, "object ") != 0) continue;
      size_t Colon = Line.find(':');
      std::string Class = Colon == std::string::npos ? Line.substr(At + 7) : Line.substr(Colon + 1);
      Class.erase(0, Class.find_first_not_of(' '));
      // The carriage return is trimmed too, since getline leaves it in a file with CRLF line ends.
      // A name of blanks alone has become empty by now, and npos + 1 wraps to 0, so the erase
      // stays in range.
      Class.erase(Class.find_last_not_of(" \r") + 1);
      Known = Known && GetClass(Class);
    }
    if (!Known) {
      // Reading would fail on the unknown class, so only the conversion is checked for this file,
      // and its name is printed at the end.
      Skipped.push_back(Entry.path().filename().string());
      continue;
    }
    EXPECT_EQ(Back, Text);
    auto Root = Read(Binary);
    EXPECT_EQ(WriteDescription(Root.get()), Binary);
  }
  // Without this, a directory holding no .kfm file would pass with nothing checked.
  EXPECT_GT(Files, 0);
  if (!Skipped.empty()) {
    std::string List;
    for (const std::string &S : Skipped) List += " " + S;
    std::cout << "Not read into components (classes not registered here):" << List << "\n";
  }
}

} // namespace
