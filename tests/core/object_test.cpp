// The object model: class names, safe casts, assignment errors, component names, ownership and
// free notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/component.h>
#include <kiv/core/graphics.h>
#include <kiv/core/stringlist.h>

using namespace kiv;

using kivtest::ErrorOf;

namespace {

// A component that logs its destruction and the removals it is told of.
class TLogged : public TComponent {
public:
  // The log is held by reference and written to from the destructor, so it has to outlive each
  // component that uses it.
  TLogged(TComponent *AOwner, std::string Tag, std::vector<std::string> &Log)
      : TComponent(AOwner), FTag(std::move(Tag)), FLog(Log) {}
  // This body runs before the TComponent destructor, so a component's own "~" line comes ahead of
  // the lines that its going causes in others.
  ~TLogged() override { FLog.push_back("~" + FTag); }

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override {
    // The inherited handling runs first, then the removal is logged. The name can still be read
    // because the TComponent part of the leaving component is not yet gone.
    TComponent::Notification(AComponent, Operation);
    if (Operation == TOperation::opRemove)
      FLog.push_back(FTag + " told " + AComponent->Name() + " goes");
  }

private:
  std::string FTag;
  std::vector<std::string> &FLog;
};

TEST(ObjectModel, ClassNamesAndClassTests) {
  TStringList List;
  TFont Font;
  TComponent Component(nullptr);
  EXPECT_EQ(List.ClassName(), "TStringList");
  EXPECT_EQ(Font.ClassName(), "TFont");
  EXPECT_EQ(Component.ClassName(), "TComponent");

  // The pointer's static type is TObject, so the answers below depend on the object's own class:
  // true for it and its ancestors, false for classes on other branches and for a null pointer.
  const TObject *Obj = &List;
  EXPECT_TRUE(Is<TObject>(Obj));
  EXPECT_TRUE(Is<TPersistent>(Obj));
  EXPECT_TRUE(Is<TStrings>(Obj));
  EXPECT_TRUE(Is<TStringList>(Obj));
  EXPECT_FALSE(Is<TFont>(Obj));
  EXPECT_FALSE(Is<TComponent>(Obj));
  EXPECT_FALSE(Is<TObject>(static_cast<TObject *>(nullptr)));

  TObject *Any = &List;
  EXPECT_EQ(As<TStrings>(Any), &List);
  // A null pointer passes through As as null. Only an object of the wrong class raises
  // EInvalidCast, through a const pointer as well.
  EXPECT_EQ(As<TFont>(static_cast<TObject *>(nullptr)), nullptr);
  EXPECT_EQ(ErrorOf<EInvalidCast>([&] { As<TFont>(Any); }), "Invalid class typecast");
  EXPECT_EQ(ErrorOf<EInvalidCast>([&] { As<TComponent>(static_cast<const TObject *>(&Font)); }),
            "Invalid class typecast");
}

TEST(ObjectModel, AssignFailsBeforeAnythingChanges) {
  TFont Font;
  Font.SetName("Arial");
  Font.SetHeight(-13);
  Font.SetStyle({TFontStyle::fsItalic});
  TStringList List;
  List.Add("A");

  // The message names both sides, with "nil" for a missing source. A refused Assign has to leave
  // its target as it was, so the checks after these calls compare with the values set above.
  EXPECT_EQ(ErrorOf<EConvertError>([&] { Font.Assign(nullptr); }),
            "Cannot assign a nil to a TFont");
  EXPECT_EQ(ErrorOf<EConvertError>([&] { Font.Assign(&List); }),
            "Cannot assign a TStringList to a TFont");
  EXPECT_EQ(ErrorOf<EConvertError>([&] { List.Assign(&Font); }),
            "Cannot assign a TFont to a TStringList");
  EXPECT_EQ(Font.Name(), "Arial");
  EXPECT_EQ(Font.Height(), -13);
  EXPECT_EQ(Font.Style(), TFontStyles{TFontStyle::fsItalic});
  ASSERT_EQ(List.Count(), 1);
  EXPECT_EQ(List.Strings(0), "A");

  TFont Copy;
  Copy.Assign(&Font);
  EXPECT_EQ(Copy.Name(), "Arial");
  EXPECT_EQ(Copy.Height(), -13);
  EXPECT_EQ(Copy.Style(), TFontStyles{TFontStyle::fsItalic});
  // Neither font was given a colour, so this is the value a font starts with.
  EXPECT_EQ(Copy.Color(), clWindowText);
}

TEST(ObjectModel, ComponentNames) {
  // The limit is 63 characters, not bytes: 62 letters plus a two-byte accented one make 63
  // characters in 64 bytes and pass, while 63 plus the same letter make 64 characters and fail.
  const std::string Max(63, 'a');
  struct Case {
    std::string Name;
    std::string Error; // empty: accepted
  } Cases[] = {
      {"Button1", ""},
      {"_x", ""},
      {"a", ""},
      {Max, ""},
      {"", ""},
      {Max + "a", "'" + Max + "a' is not a valid component name"},
      {"1Button", "'1Button' is not a valid component name"},
      {"Two words", "'Two words' is not a valid component name"},
      {"a-b", "'a-b' is not a valid component name"},
      {"Caf\xC3\xA9", ""}, // letters outside ASCII, in UTF-8
      {std::string(62, 'a') + "\xC3\xA9", ""},
      {Max + "\xC3\xA9", "'" + Max + "\xC3\xA9' is not a valid component name"},
      {"Caf\xE9", "'Caf\xE9' is not a valid component name"}, // not UTF-8
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    TComponent Component(nullptr);
    // A name set beforehand shows whether a refused one left it alone. An empty name is accepted
    // and replaces it.
    Component.SetName("Before");
    std::string Error = ErrorOf<EComponentError>([&] { Component.SetName(C.Name); });
    if (C.Error.empty()) {
      EXPECT_EQ(Error, "no error");
      EXPECT_EQ(Component.Name(), C.Name);
    } else {
      EXPECT_EQ(Error, C.Error);
      EXPECT_EQ(Component.Name(), "Before");
    }
  }
}

TEST(ObjectModel, NamesAreUniqueAmongAnOwnersComponentsInAnyLetterCase) {
  // The components made with new below are deleted by their owners when those go out of scope, so
  // the test frees none of them itself.
  TComponent Owner(nullptr);
  auto *First = new TComponent(&Owner);
  auto *Second = new TComponent(&Owner);
  First->SetName("Button1");
  Second->SetName("Edit1");
  EXPECT_EQ(ErrorOf<EComponentError>([&] { Second->SetName("BUTTON1"); }),
            "A component named BUTTON1 already exists");
  EXPECT_EQ(Second->Name(), "Edit1");
  // A component may change the letter case of its own name.
  First->SetName("BUTTON1");
  EXPECT_EQ(First->Name(), "BUTTON1");
  EXPECT_EQ(Owner.FindComponent("button1"), First);

  // Joining an owner that already has the name fails too, and leaves the owner as it was.
  TComponent Stray(nullptr);
  Stray.SetName("edit1");
  EXPECT_EQ(ErrorOf<EComponentError>([&] { Owner.InsertComponent(&Stray); }),
            "A component named edit1 already exists");
  EXPECT_EQ(Owner.ComponentCount(), 2);
  EXPECT_EQ(Stray.Owner(), nullptr);

  // Moving to another owner that has the name fails too, and the component stays where it was.
  TComponent Second2(nullptr);
  // Mover already has an owner. A clash noticed only after it had left Second2 would leave it with
  // no owner, which the checks below rule out.
  auto *Mover = new TComponent(&Second2);
  Mover->SetName("Edit1");
  EXPECT_EQ(ErrorOf<EComponentError>([&] { Owner.InsertComponent(Mover); }),
            "A component named Edit1 already exists");
  EXPECT_EQ(Mover->Owner(), &Second2);
  EXPECT_EQ(Second2.ComponentCount(), 1);
  EXPECT_EQ(Owner.ComponentCount(), 2);

  // Components without an owner, or with different owners, may share a name.
  TComponent Other(nullptr);
  auto *Elsewhere = new TComponent(&Other);
  EXPECT_EQ(ErrorOf<EComponentError>([&] { Elsewhere->SetName("Button1"); }), "no error");
}

TEST(ObjectModel, OwnerKeepsOrderAndDestroysWhatItOwns) {
  std::vector<std::string> Log;
  // The unique_ptr lets the test choose when the owner goes. The log is declared before it, so it
  // still exists when the components write their last lines.
  auto Owner = std::make_unique<TComponent>(nullptr);
  auto *A = new TLogged(Owner.get(), "A", Log);
  auto *B = new TLogged(Owner.get(), "B", Log);
  auto *C = new TLogged(Owner.get(), "C", Log);
  ASSERT_EQ(Owner->ComponentCount(), 3);
  EXPECT_EQ(Owner->Components(0), A);
  EXPECT_EQ(Owner->Components(1), B);
  EXPECT_EQ(Owner->Components(2), C);
  EXPECT_EQ(B->ComponentIndex(), 1);
  EXPECT_EQ(B->Owner(), Owner.get());
  // The valid indexes are 0 to 2, so these are the nearest bad ones on either side.
  for (int Bad : {-1, 3})
    EXPECT_EQ(ErrorOf<EListError>([&] { Owner->Components(Bad); }), "List index out of bounds");

  // A component destroyed on its own leaves its owner's list.
  delete B;
  ASSERT_EQ(Owner->ComponentCount(), 2);
  EXPECT_EQ(Owner->Components(1), C);

  Log.clear();
  Owner.reset();
  // Owned components are destroyed last to first. B is absent because the log was cleared after
  // its own deletion.
  EXPECT_EQ(Log, (std::vector<std::string>{"~C", "~A"}));
}

TEST(ObjectModel, FreeNotificationTellsOnceAndLeavesNoDanglingReference) {
  std::vector<std::string> Log;
  auto *Watcher = new TLogged(nullptr, "Watcher", Log);
  auto *Watched = new TLogged(nullptr, "Watched", Log);
  Watched->SetName("Target");
  Watcher->FreeNotification(Watched);
  Watcher->FreeNotification(Watched); // asking twice is asking once
  delete Watched;
  EXPECT_EQ(Log, (std::vector<std::string>{"~Watched", "Watcher told Target goes"}));

  // The other way round: the link holds both ways, and once the watcher is gone the watched one
  // must not call it.
  Log.clear();
  Watcher->SetName("Eye");
  Watched = new TLogged(nullptr, "Watched", Log);
  Watcher->FreeNotification(Watched);
  delete Watcher;
  delete Watched;
  // Nothing follows the last "~Watched": when the watcher went, the link went on both sides, so
  // there was nobody left to tell.
  EXPECT_EQ(Log, (std::vector<std::string>{"~Watcher", "Watched told Eye goes", "~Watched"}));

  // Removed again: nothing is told.
  Log.clear();
  Watcher = new TLogged(nullptr, "Watcher", Log);
  Watched = new TLogged(nullptr, "Watched", Log);
  Watcher->FreeNotification(Watched);
  // This undoes the link in both directions, so neither of the two deletions tells the other
  // component.
  Watcher->RemoveFreeNotification(Watched);
  delete Watched;
  delete Watcher;
  EXPECT_EQ(Log, (std::vector<std::string>{"~Watched", "~Watcher"}));
}

} // namespace
