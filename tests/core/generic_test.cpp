// Reading descriptions whose classes the program only partly has, keeping what it cannot take:
// unknown classes read generically, properties and values a known class does not take kept as
// values, and all of it written back as it was read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <kiv/core/filer.h>
#include "formtest.h"
#include <kiv/core/generic.h>
#include "kivtest.h"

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
