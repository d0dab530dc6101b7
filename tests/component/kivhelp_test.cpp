// The help component: its defaults, its setters, what it writes, and the help state that
// ActivateSettings fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "helpform.h"
#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

using kivtest::Contents;
using kivtest::ErrorOf;
using kivtest::Load;

namespace {

// Tests the help component on its own: constructor values, setters, the text it writes and the
// shared Current... state. AsText and ReadText carry a component to a description and back, while
// FillTable builds a table from stored bytes, as a form would. ActivateSettings copies color,
// width and text into the shared state but leaves a pointer to the font, so a test must look at
// CurrentFont while its owner is alive.
const char *const DefaultMoreText = "Click here or press F1 for more...";

// Registration happens while globals are constructed, before the tests run; ReadText and the
// GetClass check depend on it.
struct TRegistered {
  TRegistered() {
    RegisterKivHelpClasses();
    RegisterClass(THelpForm::StaticClass());
  }
} Registered;

// Writes binary first and converts it, so the result shows what is really stored.
std::string AsText(TComponent *Root) {
  TMemoryStream Binary, Text;
  WriteComponent(&Binary, Root);
  // Writing leaves the position at the end; without going back the converter would find nothing to
  // read.
  Binary.SetPosition(0);
  ObjectBinaryToText(&Binary, &Text);
  return Contents(Text);
}

// The null argument makes the reader create the component, and the caller owns it.
std::unique_ptr<TComponent> ReadText(const std::string &Text) {
  TMemoryStream In;
  Load(In, Text);
  return std::unique_ptr<TComponent>(ReadComponent(&In, nullptr));
}

// A table with one entry, read from its stored bytes.
void FillTable(TKivHelpText &Table, const char *Name, const char *Text, int32_t ContextId) {
  // Count 1 in two bytes, the flag for an entry that follows, and a zero reserved word.
  std::string Block = {1, 0, 1, 0, 0};
  // The length counts the closing null, so "Press OK" gives 9. Only the low byte is filled in,
  // which limits Text to 254 characters.
  Block += static_cast<char>(std::strlen(Text) + 1);
  Block += '\0';
  Block += Text;
  Block += '\0';
  Block += '\1';
  // Low byte first: an id of 3 becomes 3, 0, 0, 0.
  for (int I = 0; I < 4; ++I) Block += static_cast<char>(ContextId >> (8 * I));
  // The name must be there before the block is read, as entries go to existing names by index.
  // Clearing first lets a table be filled again and still hold one name, matching the count of 1.
  Table.Clear();
  Table.Add(Name);
  TMemoryStream S;
  Load(S, Block);
  Table.ReadHelpData(&S);
}

TEST(KivHelp, ANewComponentHasTheStatedDefaults) {
  TKivHelp Help(nullptr);
  EXPECT_EQ(Help.HelpText()->Count(), 0);
  // As a COLORREF this is red FF, green FF and blue E8, a pale yellow.
  EXPECT_EQ(Help.Color(), 0x00E8FFFF);
  EXPECT_TRUE(Help.ParentFont());
  EXPECT_EQ(Help.Font()->Name(), "MS Sans Serif");
  EXPECT_EQ(Help.Font()->Height(), -11);
  EXPECT_EQ(Help.Font()->Color(), clWindowText);
  EXPECT_TRUE(Help.Font()->Style().Empty());
  EXPECT_EQ(Help.Font()->Pitch(), TFontPitch::fpDefault);
  EXPECT_EQ(Help.MaxWidth(), 300);
  EXPECT_EQ(Help.MoreText(), DefaultMoreText);
  EXPECT_FALSE(Help.OnHelpDone());
  EXPECT_EQ(Help.About(), nullptr);
  EXPECT_EQ(Help.ClassName(), "TKivHelp");
  EXPECT_EQ(GetClass("TKivHelp"), TKivHelp::StaticClass());
}

// Values equal to the defaults are written too, so a description does not depend on them. The
// empty table leaves out Strings but still writes its count, 0000, and 15269887 is 0x00E8FFFF in
// decimal.
TEST(KivHelp, ANewComponentIsWrittenWithItsConstructorsValues) {
  TKivHelp Help(nullptr);
  Help.SetName("KivHelp1");
  EXPECT_EQ(AsText(&Help), "object KivHelp1: TKivHelp\n"
                           "  HelpText.HelpData = {\n"
                           "    0000}\n"
                           "  Color = 15269887\n"
                           "  Font.Color = clWindowText\n"
                           "  Font.Height = -11\n"
                           "  Font.Name = 'MS Sans Serif'\n"
                           "  Font.Style = []\n"
                           "  ParentFont = True\n"
                           "  MaxWidth = 300\n"
                           "  MoreText = 'Click here or press F1 for more...'\n"
                           "end\n");
}

TEST(KivHelp, MoreTextAndMaxWidthKeepTheirLimits) {
  TKivHelp Help(nullptr);
  Help.SetName("KivHelp1");
  Help.SetMoreText(std::string(255, 'a'));
  EXPECT_EQ(Help.MoreText().size(), 255u);
  // 257 characters are cut to 255, so of "bcd" only the "b" fits after the 254.
  Help.SetMoreText(std::string(254, 'a') + "bcd");
  EXPECT_EQ(Help.MoreText(), std::string(254, 'a') + "b");

  // An empty MoreText is not written, so it reads back as the constructor's text.
  Help.SetMoreText("");
  Help.SetMaxWidth(65535);
  std::string Text = AsText(&Help);
  EXPECT_EQ(Text.find("MoreText"), std::string::npos);
  auto Back = ReadText(Text);
  // Points into the component that Back owns, so it is not usable once Back is given the next one.
  auto *Read = As<TKivHelp>(Back.get());
  EXPECT_EQ(Read->MoreText(), DefaultMoreText);
  EXPECT_EQ(Read->MaxWidth(), 65535);

  // A description's MoreText goes through the same cut.
  Back = ReadText("object K: TKivHelp\n  MoreText = '" + std::string(300, 'z') + "'\nend\n");
  EXPECT_EQ(As<TKivHelp>(Back.get())->MoreText(), std::string(255, 'z'));
}

TEST(KivHelp, SettersCopyIntoTheComponentsOwnObjects) {
  TKivHelp Help(nullptr);
  TKivHelpText *OwnTable = Help.HelpText();
  TFont *OwnFont = Help.Font();

  TKivHelpText Value;
  FillTable(Value, "bOK", "Press OK", 3);
  Help.SetHelpText(&Value);
  EXPECT_EQ(Help.HelpText(), OwnTable);
  ASSERT_EQ(OwnTable->Count(), 1);
  // The entry is a copy, not a shared pointer. Refilling Value below drops its own entry, which
  // would leave a shared one dangling.
  EXPECT_NE(OwnTable->Objects(0), Value.Objects(0));
  FillTable(Value, "Other", "Changed", 4);
  EXPECT_EQ(OwnTable->Strings(0), "bOK");
  EXPECT_STREQ(As<TKivHelpData>(OwnTable->Objects(0))->Text, "Press OK");

  TFont Font;
  Font.SetName("Arial");
  Font.SetHeight(-13);
  Font.SetStyle({TFontStyle::fsItalic});
  Font.SetColor(clNavy);
  Help.SetParentFont(false);
  Help.SetFont(&Font);
  // Callers may hold on to the font pointer, so assigning changes the contents and keeps the
  // object.
  EXPECT_EQ(Help.Font(), OwnFont);
  EXPECT_EQ(OwnFont->Name(), "Arial");
  EXPECT_EQ(OwnFont->Height(), -13);
  EXPECT_EQ(OwnFont->Style(), TFontStyles{TFontStyle::fsItalic});
  EXPECT_EQ(OwnFont->Color(), clNavy);
  EXPECT_FALSE(Help.ParentFont());

  // nil is refused and nothing changes.
  EXPECT_EQ(ErrorOf<EConvertError>([&] { Help.SetHelpText(nullptr); }),
            "Cannot assign a nil to a TKivHelpText");
  EXPECT_EQ(OwnTable->Count(), 1);
  EXPECT_EQ(ErrorOf<EConvertError>([&] { Help.SetFont(nullptr); }),
            "Cannot assign a nil to a TFont");
  EXPECT_EQ(OwnFont->Name(), "Arial");
  EXPECT_EQ(Help.HelpText(), OwnTable);
  EXPECT_EQ(Help.Font(), OwnFont);
}

// The form's font is used only when ParentFont is set and the owner has a Font. In the other three
// cases the component falls back to its own.
TEST(KivHelp, ActivateSettingsPicksTheFont) {
  THelpForm Form(nullptr);
  TComponent Plain(nullptr);
  struct Case {
    const char *What;
    TComponent *Owner;
    bool ParentFont;
    bool FormsFont; // else the component's own
  } Cases[] = {
      {"ParentFont on a form", &Form, true, true},
      {"no ParentFont on a form", &Form, false, false},
      {"ParentFont, owner without a Font", &Plain, true, false},
      {"ParentFont, no owner", nullptr, true, false},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    auto *Help = new TKivHelp(C.Owner);
    Help->SetParentFont(C.ParentFont);
    Help->SetColor(clAqua);
    Help->SetMaxWidth(123);
    Help->SetMoreText("More");
    // Cleared so that a pointer left by the case before cannot pass for this one's result.
    CurrentFont = nullptr;
    Help->ActivateSettings();
    EXPECT_EQ(CurrentFont, C.FormsFont ? Form.Font() : Help->Font());
    EXPECT_EQ(CurrentColor, clAqua);
    EXPECT_EQ(CurrentMaxWidth, 123);
    EXPECT_EQ(CurrentMoreText, "More");
    // Deleted by hand because the last case has no owner to do it, and only after the checks,
    // since CurrentFont may point to this component's font.
    delete Help;
  }
}

// There is one shared state, not one per form: each activation replaces the settings of the one
// before, and going back to A must bring back A's font as well as its color.
TEST(KivHelp, TheLatestStartOfHelpDecides) {
  THelpForm FormA(nullptr), FormB(nullptr);
  auto *A = new TKivHelp(&FormA);
  auto *B = new TKivHelp(&FormB);
  A->SetColor(clWhite);
  A->SetMaxWidth(100);
  A->SetMoreText("A more");
  B->SetColor(clYellow);
  B->SetMaxWidth(200);
  B->SetMoreText("B more");
  B->SetParentFont(false);

  A->ActivateSettings();
  EXPECT_EQ(CurrentFont, FormA.Font());
  B->ActivateSettings();
  EXPECT_EQ(CurrentColor, clYellow);
  EXPECT_EQ(CurrentMaxWidth, 200);
  EXPECT_EQ(CurrentMoreText, "B more");
  EXPECT_EQ(CurrentFont, B->Font());
  A->ActivateSettings();
  EXPECT_EQ(CurrentColor, clWhite);
  EXPECT_EQ(CurrentFont, FormA.Font());

  // The font is a reference: a later change to it shows in the state.
  FormA.Font()->SetHeight(-20);
  EXPECT_EQ(CurrentFont->Height(), -20);
}

// The form owns the component, so destroying the form must reach the table and its entries. Two
// names but only one entry give a count of 1, because "B" was added without one.
TEST(KivHelp, DestroyingTheComponentDestroysItsTableWithItsEntries) {
  static int GoneCount;
  GoneCount = 0;
  SetHelpEntryGoing([](TKivHelpData *) { ++GoneCount; });
  auto Form = std::make_unique<THelpForm>(nullptr);
  auto *Help = new TKivHelp(Form.get());
  FillTable(*Help->HelpText(), "A", "a", 1);
  Help->HelpText()->Add("B");
  // Destroyed here instead of at the end of the test, so that the count can be checked while the
  // hook is still set.
  Form.reset();
  EXPECT_EQ(GoneCount, 1);
  SetHelpEntryGoing(nullptr);
}

} // namespace
