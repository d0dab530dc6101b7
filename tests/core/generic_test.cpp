// Reading descriptions whose classes the program only partly has, keeping what it cannot take:
// unknown classes read generically, properties and values a known class does not take kept as
// values, and all of it written back as it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "formtest.h"
#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/generic.h>

using namespace kiv;

using namespace kivtest;

namespace {

enum class TPartKind { pkFirst, pkSecond };
constexpr std::string_view PartKindNames[] = {"pkFirst", "pkSecond"};
const TTypeInfo TypeInfoPartKind = MakeEnumType("TPartKind", PartKindNames);

// A class that the reader knows: a number, a string, an enumeration, a reference and an event.
class TKnownPart : public TComponent {
  KIV_CLASS(TKnownPart, TComponent)
  explicit TKnownPart(TComponent *AOwner) : TComponent(AOwner) {}

  int Tag = 0;
  std::string Caption;
  TPartKind Kind = TPartKind::pkFirst;
  TKnownPart *Buddy = nullptr;
  TNotifyEvent OnPing;
};

// A root that the reader knows, with one published method.
class TKnownForm : public TComponent {
  KIV_CLASS(TKnownForm, TComponent)
  explicit TKnownForm(TComponent *AOwner) : TComponent(AOwner) {}
  void Ping(TObject *) {}
};

TClass TKnownPart::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TKnownPart::Tag, &TKnownPart::Tag>("Tag", &TypeInfoInteger).WithDefault(0),
      StrProp<&TKnownPart::Caption, &TKnownPart::Caption>("Caption"),
      OrdProp<&TKnownPart::Kind, &TKnownPart::Kind>("Kind", &TypeInfoPartKind).WithDefault(0),
      ObjProp<&TKnownPart::Buddy, &TKnownPart::Buddy>("Buddy"),
      EventProp<&TKnownPart::OnPing, &TKnownPart::OnPing>("OnPing"),
  };
  static const TClassInfo Info("TKnownPart", TComponent::StaticClass(), ConstructorOf<TKnownPart>(),
                               Props);
  return &Info;
}

TClass TKnownForm::StaticClass() {
  static const TMethodInfo Methods[] = {PublishedMethod<&TKnownForm::Ping>("Ping")};
  static const TClassInfo Info("TKnownForm", TComponent::StaticClass(), ConstructorOf<TKnownForm>(),
                               {}, Methods);
  return &Info;
}

struct TRegistered {
  TRegistered() { RegisterClasses({TKnownPart::StaticClass(), TKnownForm::StaticClass()}); }
} Registered;

struct TKeptRead {
  TKeptDescription Kept;
  std::unique_ptr<TComponent> Root;
  explicit TKeptRead(const std::string &Text) {
    TMemoryStream In;
    Load(In, TextToBinary(Text));
    TReader Reader(&In);
    Reader.KeepUnknown(&Kept);
    Root.reset(Reader.ReadRootComponent(nullptr));
  }
  std::string Written() {
    TMemoryStream Out;
    TWriter(&Out).WriteDescription(Kept);
    return Contents(Out);
  }
};

// Someone else's form: its own form class, a panel and a grid the reader has never heard of, a
// frame, and the reader's own class inside them with properties of all kinds.
const std::string AnyonesForm = "inherited Form1: TForm1\n"
                                "  Caption = 'x'\n"
                                "  OnCreate = FormCreate\n"
                                "  object Panel1: TPanel [0]\n"
                                "    Align = alClient\n"
                                "    object Part1: TKnownPart\n"
                                "      Tag = 5\n"
                                "      Caption = #1055'!'\n"
                                "      Kind = pkSecond\n"
                                "      Buddy = Part2\n"
                                "      OnPing = Part1Ping\n"
                                "      Layout = tlCenter\n"
                                "      Items = <\n"
                                "        item\n"
                                "          X = 1.5\n"
                                "        end>\n"
                                "    end\n"
                                "  end\n"
                                "  inline Frame1: TFrame1 [1]\n"
                                "    object Part2: TKnownPart\n"
                                "      Kind = pkUnheardOf\n"
                                "      Buddy = Grid1\n"
                                "    end\n"
                                "    object Grid1: TDBGrid\n"
                                "    end\n"
                                "  end\n"
                                "  object Part2: TKnownPart\n"
                                "    Tag = 0\n"
                                "    Buddy = Nowhere\n"
                                "  end\n"
                                "end\n";

TEST(KeptDescription, AnyonesFormReadsIntoWhatIsKnownAndWritesBackUnchanged) {
  TKeptRead R(AnyonesForm);
  EXPECT_EQ(R.Kept.GenericClasses,
            (std::vector<std::string>{"TForm1", "TPanel", "TFrame1", "TDBGrid"}));
  EXPECT_EQ(R.Kept.Notes,
            (std::vector<std::string>{
                "Part1.Layout (TKnownPart): not a published property; kept as a value",
                "Part1.Items (TKnownPart): not a published property; kept as a value",
                "Part2.Kind (TKnownPart): not a value that this property takes; kept as a value",
                "Part2.Buddy (TKnownPart): component Nowhere is not in the description; kept as "
                "a value"}));

  // The known class took what it knows, in characters.
  TComponent *Root = R.Root.get();
  EXPECT_EQ(Root->ClassName(), "TForm1");
  EXPECT_TRUE(Is<TGenericComponent>(Root));
  auto *Part1 = As<TKnownPart>(Root->FindComponent("Part1"));
  ASSERT_NE(Part1, nullptr);
  EXPECT_EQ(Part1->Tag, 5);
  EXPECT_EQ(Part1->Caption, "\xD0\x9F!");
  EXPECT_EQ(Part1->Kind, TPartKind::pkSecond);
  EXPECT_EQ(Part1->Buddy, Root->FindComponent("Part2"));
  EXPECT_FALSE(Part1->OnPing);
  // The frame's components are its own, so a name may come again outside it.
  TComponent *Frame = Root->FindComponent("Frame1");
  ASSERT_NE(Frame, nullptr);
  EXPECT_EQ(Frame->ComponentCount(), 2);
  EXPECT_NE(Frame->FindComponent("Part2"), Root->FindComponent("Part2"));

  // Written back: the same values, flags and positions in the same order.
  EXPECT_EQ(BinaryToText(R.Written()), AnyonesForm);
}

TEST(KeptDescription, AKnownClassWritesWhatItWasGivenOnceAndItsUnpublishedValuesLast) {
  // An inherited object lists what differs from its ancestor; the class's other values must not
  // be added, and a value at the class's default is written because the description had it.
  TKeptRead R("object Form1: TForm1\n"
              "  inherited Part1: TKnownPart\n"
              "    Width = 5\n"
              "    Caption = 'a'\n"
              "    Kind = pkFirst\n"
              "  end\n"
              "end\n");
  EXPECT_EQ(BinaryToText(R.Written()), "object Form1: TForm1\n"
                                       "  inherited Part1: TKnownPart\n"
                                       "    Caption = 'a'\n"
                                       "    Kind = pkFirst\n"
                                       "    Width = 5\n"
                                       "  end\n"
                                       "end\n");
  // A property given twice counts once, with its last value, as for the component; one it does
  // not publish is kept each time.
  TKeptRead Twice("object Form1: TForm1\n"
                  "  object Part1: TKnownPart\n"
                  "    Tag = 1\n"
                  "    Width = 1\n"
                  "    Buddy = Nowhere\n"
                  "    Tag = 2\n"
                  "    Buddy = Part1\n"
                  "    Width = 2\n"
                  "  end\n"
                  "end\n");
  EXPECT_EQ(As<TKnownPart>(Twice.Root->FindComponent("Part1"))->Tag, 2);
  EXPECT_EQ(BinaryToText(Twice.Written()), "object Form1: TForm1\n"
                                           "  object Part1: TKnownPart\n"
                                           "    Tag = 2\n"
                                           "    Buddy = Part1\n"
                                           "    Width = 1\n"
                                           "    Width = 2\n"
                                           "  end\n"
                                           "end\n");
}

TEST(KeptDescription, WhatTheReaderKnowsIsStillChecked) {
  auto KeptError = [](const std::string &Text) {
    return ErrorOf<Exception>([&] { TKeptRead R(Text); });
  };
  // A known root's events must name its methods; names must be unique; the text must parse.
  EXPECT_EQ(KeptError("object F: TKnownForm\n  object P: TKnownPart\n    OnPing = Pong\n"
                      "  end\nend"),
            "Error reading P.OnPing: Method Pong not found in TKnownForm");
  EXPECT_EQ(KeptError("object F: TForm1\n  object P: TKnownPart\n  end\n"
                      "  object P: TPanel\n  end\nend"),
            "A component named P already exists");
  EXPECT_EQ(KeptError("object F: TForm1\n  object P: TKnownPart\n    Tag = 'x'\n  end\n"),
            "Invalid form description at line 5: 'end' of F expected, found the end of the text");
  // Without keeping, a class that is not registered is refused as before.
  EXPECT_EQ(ReadError(AnyonesForm), "Class TForm1 not found");
}

// Names are unique among one owner's components. The root or a frame owns what lies in it; an
// object of a class the reader does not know may own what it encloses (a grid that names a part
// of each of its columns the same), so a name its owner has already is that object's. Inside a
// known class, or twice inside one unknown object, a name is still taken once only.
TEST(KeptDescription, ANameIsUniqueAmongItsOwnersComponents) {
  auto Grid = [](const std::string &Name, const std::string &Inside) {
    return "  object " + Name + ": TDBGridEh\n" + Inside + "  end\n";
  };
  auto Part = [](const std::string &Keyword, const std::string &Name, int Tag) {
    return "    " + Keyword + " " + Name + ": TKnownPart\n      Tag = " + std::to_string(Tag) +
           "\n    end\n";
  };
  struct Case {
    std::string What, Body, Error; // Error empty: read, and written back as it was
  } Cases[] = {
      {"a part of each grid",
       Grid("Grid1", Part("object", "Detail", 1)) + Grid("Grid2", Part("object", "Detail", 2)), ""},
      {"inherited in each grid",
       Grid("Grid1", Part("inherited", "Detail", 1)) +
           Grid("Grid2", Part("inherited", "Detail", 2)),
       ""},
      {"a grid's part after the form's own",
       "  object Detail: TKnownPart\n  end\n" + Grid("Grid1", Part("object", "Detail", 1)), ""},
      {"twice in one grid",
       Grid("Grid1", Part("object", "Detail", 1) + Part("object", "DETAIL", 2)),
       "A component named DETAIL already exists"},
      {"in a known class and in the form",
       "  object Holder: TKnownPart\n" + Part("object", "Detail", 1) + "  end\n" +
           "  object Detail: TKnownPart\n  end\n",
       "A component named Detail already exists"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string Text = "object Form1: TForm1\n" + C.Body + "end\n";
    if (!C.Error.empty()) {
      EXPECT_EQ(ErrorOf<Exception>([&] { TKeptRead R(Text); }), C.Error);
      continue;
    }
    TKeptRead R(Text);
    EXPECT_EQ(BinaryToText(R.Written()), Text);
    // The first keeps the form's name; the second is its grid's, and read as its class.
    TComponent *Root = R.Root.get();
    TComponent *Grid1 = Root->FindComponent("Grid1"), *Grid2 = Root->FindComponent("Grid2");
    ASSERT_NE(Grid1, nullptr);
    auto *First = As<TKnownPart>(Root->FindComponent("Detail"));
    ASSERT_NE(First, nullptr);
    if (!Grid2) continue;
    auto *Second = As<TKnownPart>(Grid2->FindComponent("Detail"));
    ASSERT_NE(Second, nullptr);
    EXPECT_EQ(First->Tag, 1);
    EXPECT_EQ(Second->Tag, 2);
    EXPECT_EQ(Second->Owner(), Grid2);
  }
}

TEST(KeptDescription, AnInheritedObjectReadsIntoTheComponentAnAncestorMade) {
  TKnownForm Form(nullptr);
  auto *Part = new TKnownPart(&Form);
  Part->SetName("Part1");
  Part->Caption = "from the ancestor";
  TMemoryStream In;
  Load(In, "inherited Form: TKnownForm\n"
           "  inherited Part1: TKnownPart\n"
           "    Tag = 7\n"
           "  end\n"
           "  object Part2: TKnownPart\n"
           "  end\n"
           "end\n");
  ReadComponent(&In, &Form);
  ASSERT_EQ(Form.ComponentCount(), 2);
  EXPECT_EQ(Form.Components(0), Part);
  EXPECT_EQ(Part->Tag, 7);
  EXPECT_EQ(Part->Caption, "from the ancestor");
}

} // namespace
