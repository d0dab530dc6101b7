// Form descriptions over the core alone: both formats converted into one another byte for byte,
// components read and written back, and every kind of bad input failing with its message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/graphics.h>
#include <kiv/core/stringlist.h>
#include <kiv/core/textform.h>

using namespace kiv;

using kivtest::Contents;
using kivtest::ErrorOf;
using kivtest::Load;
using namespace kivtest;
using namespace std::string_literals;

namespace {

// A part of the test form: a number, a reference to another part, and a binary block stored
// only when it holds bytes.
class TTestPart : public TComponent {
  KIV_CLASS(TTestPart, TComponent)
  explicit TTestPart(TComponent *AOwner) : TComponent(AOwner) {}

  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  TTestPart *Buddy() const { return FBuddy; }
  void SetBuddy(TTestPart *Value) { FBuddy = Value; }
  std::string Blob;

  // Blob is not in the class's property table; it goes through this pair of callbacks instead. The
  // last argument says whether there is anything to store, so an empty Blob leaves no entry in the
  // description.
  void DefineProperties(TFiler *Filer) override {
    Filer->DefineBinaryProperty(
        "Blob",
        [this](TStream *S) {
          // The string must have its full size before the read, because ReadBuffer fills the
          // memory that Blob.data() points to.
          Blob.assign(static_cast<size_t>(S->Size()), '\0');
          S->ReadBuffer(Blob.data(), static_cast<int32_t>(Blob.size()));
        },
        [this](TStream *S) { S->WriteBuffer(Blob.data(), static_cast<int32_t>(Blob.size())); },
        !Blob.empty());
  }

private:
  int FTag = 0;
  // Points to another part without owning it. The part named may come later in the description
  // than the one that refers to it, as Part2 does in FullText.
  TTestPart *FBuddy = nullptr;
};

// The test form: one property of each kind, a font and a list of lines as sub-objects, an event
// bound to a published method, and a field for its part Part1.
class TTestRoot : public TComponent {
  KIV_CLASS(TTestRoot, TComponent)
  explicit TTestRoot(TComponent *AOwner) : TComponent(AOwner) {}

  const std::string &Caption() const { return FCaption; }
  void SetCaption(const std::string &Value) { FCaption = Value; }
  int Tag() const { return FTag; }
  void SetTag(int Value) { FTag = Value; }
  uint16_t Width() const { return FWidth; }
  void SetWidth(uint16_t Value) { FWidth = Value; }
  bool Flag() const { return FFlag; }
  void SetFlag(bool Value) { FFlag = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  // Hands out the form's own font, not a copy, so that a dotted name such as Font.Color changes it
  // in place. The pointer is valid as long as the form is.
  TFont *Font() const { return const_cast<TFont *>(&FFont); }
  // Takes over the values and not the pointer: the form keeps its one font object, and the caller
  // keeps the one passed in.
  void SetFont(TFont *Value) { FFont.Assign(Value); }
  TStringList *Lines() const { return const_cast<TStringList *>(&FLines); }
  TNotifyEvent OnPing() const { return FOnPing; }
  void SetOnPing(TNotifyEvent Value) { FOnPing = Value; }

  void Ping(TObject *) { ++Pings; }
  int Pings = 0;
  // Set through the published field of the same name when a part called Part1 is read, and null
  // until then. The form does not delete it through this pointer.
  TTestPart *Part1 = nullptr;

private:
  std::string FCaption;
  int FTag = 0;
  uint16_t FWidth = 0;
  bool FFlag = false;
  TColor FColor = clBlack;
  TFont FFont;
  TStringList FLines;
  TNotifyEvent FOnPing;
};

// The tables are static because the class information refers to them for the whole run, and local
// so that they are built at the first call. That lets the registration below run during start-up
// without depending on the order in which other globals are set up.
TClass TTestPart::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TTestPart::Tag, &TTestPart::SetTag>("Tag", &TypeInfoInteger).WithDefault(0),
      ObjProp<&TTestPart::Buddy, &TTestPart::SetBuddy>("Buddy"),
  };
  static const TClassInfo Info("TTestPart", TComponent::StaticClass(), ConstructorOf<TTestPart>(),
                               Props);
  return &Info;
}

TClass TTestRoot::StaticClass() {
  // FullText lists its properties in the order of this table, and the read-and-write test compares
  // bytes, so a property moved or added here needs the same change there. Lines has no setter: a
  // description can fill the list that is there but not put another in its place.
  static const TPropInfo Props[] = {
      StrProp<&TTestRoot::Caption, &TTestRoot::SetCaption>("Caption"),
      OrdProp<&TTestRoot::Tag, &TTestRoot::SetTag>("Tag", &TypeInfoInteger),
      OrdProp<&TTestRoot::Width, &TTestRoot::SetWidth>("Width", &TypeInfoWord),
      OrdProp<&TTestRoot::Flag, &TTestRoot::SetFlag>("Flag", &TypeInfoBoolean),
      OrdProp<&TTestRoot::Color, &TTestRoot::SetColor>("Color", &TypeInfoColor),
      ObjProp<&TTestRoot::Font, &TTestRoot::SetFont>("Font"),
      ObjProp<&TTestRoot::Lines>("Lines"),
      EventProp<&TTestRoot::OnPing, &TTestRoot::SetOnPing>("OnPing"),
  };
  // The reader finds the method for "OnPing = Ping" by this name, and the writer needs the name to
  // store the event. A name missing here, such as Pong, fails to read.
  static const TMethodInfo Methods[] = {PublishedMethod<&TTestRoot::Ping>("Ping")};
  static const TFieldInfo Fields[] = {PublishedField<&TTestRoot::Part1>("Part1")};
  static const TClassInfo Info("TTestRoot", TComponent::StaticClass(), ConstructorOf<TTestRoot>(),
                               Props, Methods, Fields);
  return &Info;
}

// A global object, so that both classes are registered before the tests run. The reader makes
// components from class names in the description and refuses a name that is not registered.
struct TRegistered {
  TRegistered() { RegisterClasses({TTestRoot::StaticClass(), TTestPart::StaticClass()}); }
} Registered;

// Written exactly as the converter writes it, so that it must come back unchanged.
const std::string FullText =
    "object Root1: TTestRoot\n"
    "  Caption = 'It''s #1, '#233't'#233#13#10 +\n"
    "    'second line of a caption that is long enough to be broken after ' +\n"
    "    'sixty-four characters'\n"
    "  Tag = -2147483648\n"
    "  Width = 65535\n"
    "  Flag = True\n"
    "  Color = clWindowText\n"
    "  Font.Color = clRed\n"
    "  Font.Height = -13\n"
    "  Font.Name = 'Arial'\n"
    "  Font.Style = [fsBold, fsStrikeOut]\n"
    "  Lines.Strings = (\n"
    "    'first'\n"
    "    ''\n"
    "    'third')\n"
    "  OnPing = Ping\n"
    "  object Part1: TTestPart\n"
    "    Tag = 7\n"
    "    Buddy = Part2\n"
    "    Blob = {\n"
    "      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "      20FF}\n"
    "  end\n"
    "  object Part2: TTestPart\n"
    "  end\n"
    "end\n";

TEST(FormDescription, TextAndBinaryConvertIntoOneAnotherByteForByte) {
  std::string Binary = TextToBinary(FullText);
  EXPECT_EQ(Binary.substr(0, 4), "KVF1");
  EXPECT_EQ(BinaryToText(Binary), FullText);
  EXPECT_EQ(TextToBinary(BinaryToText(Binary)), Binary);
  // The classic form too, with its resource header and without.
  for (bool Header : {true, false}) {
    // With the header, the signature starts at 3 + 10 + 2 + 4 = 19: the three leading bytes, the
    // nine letters of the class name with their 0, the flags and the size. Without it, the
    // signature is at 0.
    std::string Classic = BinaryToClassic(Binary, Header);
    // FF 0A 00, "TTESTROOT" and its 0, the flags and the size.
    EXPECT_EQ(Classic.substr(Header ? 19 : 0, 4), "TPF0");
    EXPECT_EQ(BinaryToText(Classic), FullText);
    EXPECT_EQ(BinaryToClassic(TextToBinary(BinaryToText(Classic)), Header), Classic);
  }

  // Other spellings of the same values give the same binary form.
  std::string Loose = FullText;
  // Hexadecimal 80000000 is 2147483648, so with the sign in front this is the same number, the
  // smallest that Tag can hold. In the same way $FFFF is 65535, and the keyword may be in
  // capitals.
  Loose.replace(Loose.find("-2147483648"), 11, "-$80000000");
  Loose.replace(Loose.find("65535"), 5, "$FFFF");
  Loose.replace(0, 6, "OBJECT");
  EXPECT_EQ(TextToBinary(Loose), Binary);
  std::string CrLf;
  // Only the line ends between tokens change. The line break inside the caption is spelled #13#10
  // in the text, so it stays as it was.
  for (char C : FullText) CrLf += C == '\n' ? std::string("\r\n") : std::string(1, C);
  EXPECT_EQ(TextToBinary(CrLf), Binary);
  // Character code 98 is b, so quoted pieces, codes and a plus sign join into one string, abcd.
  // With everything on one line, it also shows that a property ends where its value ends and not
  // at a line break.
  EXPECT_EQ(TextToBinary("object X: TTestRoot Caption='a'#98'c'+'d' end"),
            TextToBinary("object X: TTestRoot\n  Caption = 'abcd'\nend\n"));
}

TEST(FormDescription, ComponentsReadAndWrittenBackGiveTheSameBytes) {
  std::string Binary = TextToBinary(FullText);
  // The same form in four shapes: text, the KVF1 binary, and the classic binary with and without
  // its resource header. ReadDescription has to tell them apart by their content, as nothing else
  // is passed to it.
  for (const std::string &Input :
       {FullText, Binary, BinaryToClassic(Binary), BinaryToClassic(Binary, false)}) {
    SCOPED_TRACE(Input.substr(0, 4));
    auto Root = ReadDescription(Input);
    // A borrowed view of the root as its own class; Root still owns the form and frees it at the
    // end of the round.
    auto *Form = As<TTestRoot>(Root.get());
    EXPECT_EQ(Form->Name(), "Root1");
    // Characters, held in UTF-8: #233 is U+00E9.
    EXPECT_EQ(Form->Caption(), "It's #1, \xC3\xA9t\xC3\xA9\r\nsecond line of a caption that is "
                               "long enough to be broken after sixty-four characters");
    EXPECT_EQ(Form->Tag(), INT32_MIN);
    EXPECT_EQ(Form->Width(), 65535);
    EXPECT_TRUE(Form->Flag());
    EXPECT_EQ(Form->Color(), clWindowText);
    EXPECT_EQ(Form->Font()->Color(), clRed);
    EXPECT_EQ(Form->Font()->Name(), "Arial");
    EXPECT_EQ(Form->Font()->Style(), (TFontStyles{TFontStyle::fsBold, TFontStyle::fsStrikeOut}));
    // Each line gets its own line end, the last one too, so the empty second string shows as two
    // line ends in a row.
    EXPECT_EQ(Form->Lines()->Text(), "first\r\n\r\nthird\r\n");
    ASSERT_EQ(Form->ComponentCount(), 2);
    auto *Part1 = As<TTestPart>(Form->Components(0));
    auto *Part2 = As<TTestPart>(Form->Components(1));
    EXPECT_EQ(Form->Part1, Part1);
    EXPECT_EQ(Part1->Tag(), 7);
    EXPECT_EQ(Part1->Buddy(), Part2);
    // The first row of hex digits holds 32 bytes, 00 to 1F, and the second adds 20 and FF, which
    // makes 34.
    EXPECT_EQ(Part1->Blob.size(), 34u);
    EXPECT_EQ(Part2->Name(), "Part2");
    // Calling the event proves that the name Ping was bound to this very form, since it is this
    // form's counter that goes up.
    Form->OnPing()(Form);
    EXPECT_EQ(Form->Pings, 1);
    // Whatever shape was read, writing gives the KVF1 form, so the result is compared with Binary
    // and not with Input.
    EXPECT_EQ(WriteDescription(Form), Binary);
  }
}

TEST(FormDescription, NilClearsAReference) {
  // As the classic form stores a reference that an ancestor's description set.
  auto Root = ReadDescription(BinaryToClassic(
      TextToBinary("object Root1: TTestRoot\n  object Part1: TTestPart\n    Buddy = Part1\n"
                   "    Buddy = nil\n  end\nend\n")));
  ASSERT_EQ(Root->ComponentCount(), 1);
  // Buddy is given twice, first as the part itself and then as nil. The later value has to win,
  // even over a reference that was waiting for its name to be resolved.
  EXPECT_EQ(As<TTestPart>(Root->Components(0))->Buddy(), nullptr);
  // The font is part of the form and cannot be cleared as a reference can, so here nil fails like
  // the name of a component that does not exist.
  EXPECT_EQ(ReadError("object Root1: TTestRoot\n  Font = nil\nend\n"),
            "Error reading Root1.Font: Component nil not found");
}

TEST(FormDescription, EmptyValuesAndDefaultsAreNotWritten) {
  TTestRoot Form(nullptr);
  Form.SetName("Bare");
  // The form is the part's owner and deletes it, so the test does not.
  auto *Part = new TTestPart(&Form);
  Part->SetName("P");
  // An empty string, an unassigned event, an empty list, an empty block and a property at its
  // declared default are left out; properties without a default are written whatever they hold.
  EXPECT_EQ(BinaryToText(WriteDescription(&Form)), "object Bare: TTestRoot\n"
                                                   "  Tag = 0\n"
                                                   "  Width = 0\n"
                                                   "  Flag = False\n"
                                                   "  Color = clBlack\n"
                                                   "  Font.Color = clWindowText\n"
                                                   "  Font.Height = -11\n"
                                                   "  Font.Name = 'MS Sans Serif'\n"
                                                   "  Font.Style = []\n"
                                                   "  object P: TTestPart\n"
                                                   "  end\n"
                                                   "end\n");
  // An event bound in code to something that a description cannot name is not written either.
  TTestRoot Other(nullptr);
  // Ping is a published method, but of Other. A description holds just the method's name, which a
  // reader would look up in the form being read, so writing it would bind the event to the wrong
  // object.
  Form.SetOnPing(TNotifyEvent::Bind<&TTestRoot::Ping>(&Other));
  EXPECT_EQ(BinaryToText(WriteDescription(&Form)).find("OnPing"), std::string::npos);
}

TEST(FormDescription, MalformedTextFailsNamingTheLine) {
  const std::string Head = "object Root1: TTestRoot\n";
  const std::pair<std::string, std::string> Cases[] = {
      {Head + "  Tag 5\nend\n", "at line 2: '=' expected after Tag, found '5'"},
      {Head + "  Caption = 'open\nend\n", "at line 2: unterminated string in Caption"},
      {Head + "  Tag = 5\n", "at line 3: 'end' of Root1 expected, found the end of the text"},
      {Head + "end\nend\n", "at line 3: text after the final 'end': found 'end'"},
      {"\n\nobject : TTestRoot\nend", "at line 3: a name or a class name expected, found ':'"},
      {Head + "  Tag = 99999999999999999999\nend", "at line 2: integer out of range"},
      {Head + "  Tag = $8000000000000000\nend", "at line 2: integer out of range"},
      {Head + "  Tag = -\nend", "at line 2: digits expected"},
      {Head + "  Tag = 12abc\nend", "at line 2: a malformed number in Tag: 12abc"},
      {Head + "  Tag = 1.5.2\nend", "at line 2: a malformed number in Tag: 1.5.2"},
      {Head + "  Tag = 1e99999\nend",
       "at line 2: floating-point number out of range in Tag: 1e99999"},
      {Head + "  Caption = 'a' + 5\nend",
       "at line 2: string expected after '+' in Caption, found '5'"},
      {Head + "  Caption = #1114112\nend", "at line 2: character code above #1114111 in Caption"},
      {Head + "  Caption = #x\nend", "at line 2: character code expected after # in Caption"},
      {Head + "  Lines.Strings = (\n    'a'\n",
       "at line 4: ')' expected to close the list of Lines.Strings, found the end of the text"},
      {Head + "  Font.Style = [fsBold fsItalic]\nend",
       "at line 2: ']' expected to close the set of Font.Style, found 'fsItalic'"},
      {Head + "  Tag = ?\nend", "at line 2: a value of Tag expected, found '?'"},
      {Head + "  Blob = {\n    0A1}\nend",
       "at line 3: odd number of hex digits in the binary value of Blob"},
      {Head + "  Blob = {0G}\nend",
       "at line 2: hex digit or '}' expected in the binary value of Blob, found 'G'"},
      {Head + "  Tag = 1\n  object\n  : TTestPart\nend",
       "at line 4: a name or a class name expected, found ':'"},
  };
  for (const auto &Case : Cases) {
    const std::string &Text = Case.first, &Where = Case.second;
    SCOPED_TRACE(Text);
    // TTestRoot has no Blob, yet the cases with a damaged Blob get a syntax message, not one about
    // a property that does not exist: the value is parsed before the name is looked up.
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadDescription(Text); }),
              "Invalid form description " + Where);
  }
  std::string Deep;
  for (int I = 0; I < 70; ++I) Deep += "object P" + std::to_string(I) + ": TTestPart\n";
  EXPECT_EQ(ReadError(Deep), "Invalid form description at line 66: objects nested too deeply");
  EXPECT_EQ(ReadError(Head + "  Lines.Strings = " + std::string(70, '(')),
            "Invalid form description at line 2: lists nested too deeply");
  // What does not begin as a text description is taken for a binary one, so the message speaks of
  // bytes. Empty input goes the same way.
  EXPECT_EQ(ReadError("neither text nor binary"),
            "Invalid form description at byte 0: not a binary form description");
  EXPECT_EQ(ReadError(""), "Invalid form description at byte 0: not a binary form description");
}

TEST(FormDescription, ReaderFailuresSayWhereAndWhy) {
  const std::string Head = "object Root1: TTestRoot\n";
  // The place is given from the component that holds the property: Root1.Font.Nope for a
  // sub-object of the root, but P.Buddy, without Root1, for a child. Values are not bent to fit:
  // 65536 is one too many for a 16-bit Width, $FFFFFFFF does not wrap to -1 in Tag, and 1.0 is no
  // integer. Buddy = Root1 names a component that exists but is of the wrong class, and P and p
  // clash because names are compared without regard to case.
  const std::pair<std::string, std::string> Cases[] = {
      {Head + "  Colour = 5\nend", "Error reading Root1.Colour: Property Colour does not exist"},
      {Head + "  Font.Nope = 5\nend",
       "Error reading Root1.Font.Nope: Property Nope does not exist"},
      {Head + "  Nope.Height = 5\nend",
       "Error reading Root1.Nope.Height: Property Nope does not exist"},
      {Head + "  Lines.Nope = 5\nend",
       "Error reading Root1.Lines.Nope: Property Nope does not exist"},
      {Head + "  Tag = 'x'\nend", "Error reading Root1.Tag: Invalid property value"},
      {Head + "  Caption = 5\nend", "Error reading Root1.Caption: Invalid property value"},
      {Head + "  Flag = 1\nend", "Error reading Root1.Flag: Invalid property value"},
      {Head + "  Width = 65536\nend", "Error reading Root1.Width: Invalid property value"},
      {Head + "  Tag = 4294967295\nend", "Error reading Root1.Tag: Invalid property value"},
      {Head + "  Tag = $FFFFFFFF\nend", "Error reading Root1.Tag: Invalid property value"},
      {Head + "  Tag = 1.0\nend", "Error reading Root1.Tag: Invalid property value"},
      {Head + "  Lines = <>\nend", "Error reading Root1.Lines: Invalid property value"},
      {Head + "  Width = -1\nend", "Error reading Root1.Width: Invalid property value"},
      {Head + "  Color = clNoSuch\nend", "Error reading Root1.Color: Invalid property value"},
      {Head + "  Font.Style = [fsHuge]\nend",
       "Error reading Root1.Font.Style: Invalid property value"},
      {Head + "  Font.Pitch = fpNone\nend",
       "Error reading Root1.Font.Pitch: Invalid property value"},
      {Head + "  Lines.Strings = ('a' 5)\nend",
       "Error reading Root1.Lines.Strings: Invalid property value"},
      {Head + "  Lines.Strings = 'a'\nend",
       "Error reading Root1.Lines.Strings: Invalid property value"},
      {Head + "  Font = Root1\nend", "Error reading Root1.Font: Invalid property value"},
      {Head + "  OnPing = Pong\nend",
       "Error reading Root1.OnPing: Method Pong not found in TTestRoot"},
      {Head + "  object P: TTestPart\n    Buddy = Nobody\n  end\nend",
       "Error reading P.Buddy: Component Nobody not found"},
      {Head + "  object P: TTestPart\n    Buddy = Root1\n  end\nend",
       "Error reading P.Buddy: Invalid property value"},
      {Head + "  object P: TTestPart\n    Tag = x\n  end\nend",
       "Error reading P.Tag: Invalid property value"},
      {Head + "  object P: TTestPart\n    Blob = 5\n  end\nend",
       "Error reading P.Blob: Invalid property value"},
      {Head + "  object P: TNoSuchClass\n  end\nend", "Class TNoSuchClass not found"},
      {"object X: TNoSuchRoot\nend", "Class TNoSuchRoot not found"},
      {"object X: TPersistent\nend", "Class TPersistent not found"},
      {Head + "  object P: TTestPart\n  end\n  object p: TTestPart\n  end\nend",
       "A component named p already exists"},
      {Head + "  object 1: TTestPart\n  end\nend",
       "Invalid form description at line 2: a name or a class name expected, found '1'"},
  };
  for (const auto &Case : Cases) {
    const std::string &Text = Case.first, &Message = Case.second;
    SCOPED_TRACE(Text);
    EXPECT_EQ(ReadError(Text), Message);
  }

  // A description of another class cannot be read into a given root, which stays as it was.
  TTestRoot Form(nullptr);
  TMemoryStream In;
  Load(In, "object P: TTestPart\nend\n");
  EXPECT_EQ(ErrorOf<EReadError>([&] { ReadComponent(&In, &Form); }),
            "The description is of a TTestPart, not of a TTestRoot");
  // The name is still empty, so the class was checked before anything was stored in the form.
  EXPECT_EQ(Form.Name(), "");
}

TEST(FormDescription, AReaderOfTextSaysOnWhichLineReadingFailed) {
  const std::string Head = "object Root1: TTestRoot\n  Tag = 1\n";
  const std::pair<std::string, int> Cases[] = {
      {Head + "  Colour = 5\nend", 3},
      {Head + "  Caption = 'a' +\n    'b'\n  Flag = 1\nend", 5},
      {Head + "  object P: TTestPart\n    Tag = 2\n    Buddy = Nobody\n  end\nend", 5},
      {Head + "  object P: TTestPart\n  end\n  object p: TTestPart\n  end\nend", 5},
      {"\n\nobject X: TNoSuchRoot\nend", 3},
  };
  for (const auto &[Text, Line] : Cases) {
    SCOPED_TRACE(Text);
    TMemoryStream In;
    Load(In, Text);
    // The reader is made outside the lambda because it must outlive the exception: FailedLine is
    // asked after the read has failed.
    TReader Reader(&In);
    EXPECT_NE(
        ErrorOf<Exception>([&] { std::unique_ptr<TComponent>(Reader.ReadRootComponent(nullptr)); }),
        "no error");
    EXPECT_EQ(Reader.FailedLine(), Line);
  }
  // A binary description has no lines.
  TMemoryStream In;
  Load(In, TextToBinary(Head + "  Colour = 5\nend"));
  TReader Reader(&In);
  EXPECT_NE(
      ErrorOf<Exception>([&] { std::unique_ptr<TComponent>(Reader.ReadRootComponent(nullptr)); }),
      "no error");
  EXPECT_EQ(Reader.FailedLine(), 0);
}

TEST(FormDescription, TruncatedOrOverlongBinaryFailsCleanly) {
  std::string Binary = TextToBinary(FullText);
  for (const std::string &Form :
       {Binary, BinaryToClassic(Binary), BinaryToClassic(Binary, false)}) {
    // Tries every proper beginning of the description, from no bytes at all to all but the last,
    // so a cut falls inside each kind of length, name and value it holds. Reading and converting
    // to text are both tried, since each must notice the cut.
    for (size_t Length = 0; Length < Form.size(); ++Length) {
      SCOPED_TRACE(ToHex(Form.substr(0, 4)) + " cut at " + std::to_string(Length));
      std::string Cut = Form.substr(0, Length);
      EXPECT_NE(ErrorOf<EReadError>([&] { ReadDescription(Cut); }), "no error");
      EXPECT_NE(ErrorOf<EReadError>([&] { BinaryToText(Cut); }), "no error");
    }
  }
  // Behind its header, a cut classic description is one that the header's size does not fit.
  std::string Classic = BinaryToClassic(Binary);
  // Of the 100 bytes kept, 19 are the header, which leaves 81. The size field starts at 3 + 10 + 2
  // = 15, the byte that the message names.
  EXPECT_EQ(ErrorOf<EReadError>([&] { ReadDescription(Classic.substr(0, 100)); }),
            "Invalid form description at byte 15: the resource header gives " +
                std::to_string(Classic.size() - 19) + " bytes, 81 follow it");
  // The place is the first byte too many, which is the length of the whole description. A zero
  // byte counts as extra data like any other.
  std::string Message = "Invalid form description at byte " + std::to_string(Binary.size()) +
                        ": data after the end of the description";
  EXPECT_EQ(ErrorOf<EReadError>([&] { ReadDescription(Binary + '\0'); }), Message);
  EXPECT_EQ(ErrorOf<EReadError>([&] { BinaryToText(Binary + "x"); }), Message);
}

TEST(FormDescription, HostileBinaryFailsCleanly) {
  // Objects nested far deeper than any form: an error, not an exhausted stack.
  std::string Deep = "KVF1";
  // One object is 12 bytes: the length 9, the nine letters of the class name, a zero for an empty
  // name and a zero that ends its properties. With no end for its children, the next object lies
  // inside it. The s suffix keeps the zeros, which would otherwise cut the string short.
  for (int I = 0; I < 100000; ++I) Deep += "\x09TTestPart\0\0"s;
  // After the 4 bytes of the signature come 65 accepted objects, so the 66th, at 4 + 12 * 65 =
  // 784, is refused: the same limit as in the text form.
  std::string Message = "Invalid form description at byte " + std::to_string(4 + 12 * 65) +
                        ": objects nested too deeply";
  EXPECT_EQ(ErrorOf<EReadError>([&] { ReadDescription(Deep); }), Message);
  EXPECT_EQ(ErrorOf<EReadError>([&] { BinaryToText(Deep); }), Message);

  // Counts that claim more bytes than there are, unknown value tags, names that are not
  // identifiers.
  const std::string Root = "KVF1\x09TTestRoot\x05Root1"s;
  // Root stops where the first property would begin, so each entry adds a length byte, a name and
  // a damaged value. The length stands in a literal of its own because a hex escape takes in all
  // hex digits after it: the C of Caption or the B of Blob would become part of the number.
  const std::string Bad[] = {
      Root + "\x07"s + "Caption\x03\xFF\xFF\xFF\x7F"s,
      Root + "\x04"s + "Blob\x07\xFF\xFF\xFF\xFF"s,
      Root + "\x03"s + "Tag\x63"s,
      Root + "\x03"s + "Tag\x02\x01"s,
      "KVF1\x09TTestRoot\x03"s + "a b\0\0"s,
  };
  for (const std::string &B : Bad) {
    SCOPED_TRACE(kivtest::ToHex(B));
    EXPECT_NE(ReadError(B), "no error");
    // The converter knows nothing of the classes, so it has to find the damage from the bytes
    // alone and not from a property that refuses its value.
    EXPECT_NE(ErrorOf<EReadError>([&] { BinaryToText(B); }), "no error");
  }
}

} // namespace
