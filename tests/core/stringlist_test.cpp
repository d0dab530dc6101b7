// String lists: index errors, assignment, and the stored "Strings" property.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/graphics.h>
#include <kiv/core/stringlist.h>

using namespace kiv;

using kivtest::ErrorOf;

namespace {

// Counts how many of its kind are alive, to see that a list destroys none of its objects.
struct TTracked : TObject {
  // One counter serves all objects of this type, so a test that relies on it sets it to 0 first.
  static inline int Alive = 0;
  TTracked() { ++Alive; }
  ~TTracked() override { --Alive; }
};

// Counts the change events of a list.
struct TCounter : TObject {
  int Count = 0;
  void Changed(TObject *) { ++Count; }
};

// Logs the steps an assignment takes.
class TLoggingList : public TStringList {
public:
  std::vector<std::string> Log;
  // The overrides log and then pass the call on, so the list still works as a TStringList while
  // the log shows the order of the steps in Assign.
  int AddObject(std::string_view S, TObject *AObject) override {
    Log.push_back("add " + std::string(S));
    return TStringList::AddObject(S, AObject);
  }
  void Clear() override {
    Log.push_back("clear");
    TStringList::Clear();
  }

protected:
  void SetUpdateState(bool Updating) override {
    Log.push_back(Updating ? "begin" : "end");
    TStringList::SetUpdateState(Updating);
  }
};

// Records the properties an object defines and whether each would be written.
class TRecordingFiler : public TFiler {
public:
  std::vector<std::string> Defined;
  // The reader and writer are ignored: no value is read or written, and only the name and the
  // HasData answer are kept.
  void DefineProperty(std::string_view Name, const TReaderProc &, const TWriterProc &,
                      bool HasData) override {
    Defined.push_back(std::string(Name) + (HasData ? " written" : " not written"));
  }
  void DefineBinaryProperty(std::string_view Name, const TStreamProc &, const TStreamProc &,
                            bool HasData) override {
    Defined.push_back(std::string(Name) + (HasData ? " written" : " not written"));
  }
};

std::string Dump(const TStrings &List) {
  std::string Out;
  // A star marks a string that has an object, so "A*;B;" is A with one and B without.
  for (int I = 0; I < List.Count(); ++I)
    Out += List.Strings(I) + (List.Objects(I) ? "*" : "") + ";";
  return Out;
}

TEST(StringList, IndexErrorsChangeNothing) {
  TTracked X;
  // Each list below holds two strings, so Count is 2, one past the last index, and Insert is tried
  // at 3.
  const std::vector<std::pair<const char *, std::function<void(TStringList &)>>> Ops = {
      {"Strings(-1)", [](TStringList &L) { L.Strings(-1); }},
      {"Strings(Count)", [](TStringList &L) { L.Strings(L.Count()); }},
      {"Objects(-1)", [](TStringList &L) { L.Objects(-1); }},
      {"Objects(Count)", [](TStringList &L) { L.Objects(L.Count()); }},
      {"SetObjects(Count)", [&](TStringList &L) { L.SetObjects(L.Count(), &X); }},
      {"SetObjects(-1)", [&](TStringList &L) { L.SetObjects(-1, &X); }},
      {"SetStrings(Count)", [](TStringList &L) { L.SetStrings(L.Count(), "Z"); }},
      {"Delete(Count)", [](TStringList &L) { L.Delete(L.Count()); }},
      {"Insert(Count + 1)", [](TStringList &L) { L.Insert(L.Count() + 1, "Z"); }},
  };
  for (const auto &Case : Ops) {
    const auto &Name = Case.first;
    const auto &Op = Case.second;
    SCOPED_TRACE(Name);
    TStringList List;
    List.AddObject("A", &X);
    List.Add("B");
    TCounter Changes;
    // The handler is attached after the list is filled, so the count covers the failing call
    // alone.
    List.OnChange = TNotifyEvent::Bind<&TCounter::Changed>(&Changes);
    EXPECT_EQ(ErrorOf<EListError>([&] { Op(List); }), "List index out of bounds");
    EXPECT_EQ(Dump(List), "A*;B;");
    EXPECT_EQ(Changes.Count, 0);
  }
}

TEST(StringList, AssignFromAStringListClearsAndAddsWithinOneUpdate) {
  TTracked::Alive = 0;
  auto *One = new TTracked;
  auto *Two = new TTracked;
  TStringList Source;
  Source.AddObject("One", One);
  Source.Add("Nil");
  Source.AddObject("Two", Two);

  TLoggingList Target;
  auto *Old = new TTracked;
  Target.AddObject("Old", Old);
  Target.Log.clear();
  Target.Assign(&Source);
  // The clear and the three adds lie between one begin and one end. "add Old" is missing because
  // the log was emptied after the setup.
  EXPECT_EQ(Target.Log,
            (std::vector<std::string>{"begin", "clear", "add One", "add Nil", "add Two", "end"}));
  ASSERT_EQ(Target.Count(), 3);
  EXPECT_EQ(Target.Objects(0), One); // the same references, not copies
  EXPECT_EQ(Target.Objects(1), nullptr);
  EXPECT_EQ(Target.Objects(2), Two);
  // Neither clearing nor assigning destroyed an object.
  EXPECT_EQ(TTracked::Alive, 3);
  Target.Clear();
  Source.Clear();
  EXPECT_EQ(TTracked::Alive, 3);
  // The lists hold plain references, so the test deletes the objects itself, Old included, though
  // no list refers to it any more.
  delete One;
  delete Two;
  delete Old;
}

TEST(StringList, AssignFromNilOrANonListFailsBeforeAnyChange) {
  TFont Font;
  for (TPersistent *Source :
       {static_cast<TPersistent *>(nullptr), static_cast<TPersistent *>(&Font)}) {
    TLoggingList Target;
    Target.Add("Kept");
    Target.Log.clear();
    std::string Expected =
        std::string("Cannot assign a ") + (Source ? "TFont" : "nil") + " to a TStringList";
    EXPECT_EQ(ErrorOf<EConvertError>([&] { Target.Assign(Source); }), Expected);
    EXPECT_EQ(Dump(Target), "Kept;");
    // An empty log means the source was refused before the update began, and an update count of 0
    // means no update was left open.
    EXPECT_TRUE(Target.Log.empty());
    EXPECT_EQ(Target.UpdateCount(), 0);
  }
}

TEST(StringList, AssignToItselfLeavesItEmptyAndChangeFiresOnce) {
  TStringList List;
  TCounter Changes;
  List.OnChange = TNotifyEvent::Bind<&TCounter::Changed>(&Changes);
  List.Add("A");
  List.Add("B");
  Changes.Count = 0;
  TStringList Other;
  Other.Add("X");
  Other.Add("Y");
  List.Assign(&Other);
  // The clear and the two adds happen inside one update, so the three steps give one event.
  EXPECT_EQ(Changes.Count, 1);
  EXPECT_EQ(Dump(List), "X;Y;");
  // The list is cleared before the source is read, and here both are the same list, so nothing is
  // left to add.
  List.Assign(&List);
  EXPECT_EQ(List.Count(), 0);
}

TEST(StringList, StringsIsWrittenOnlyWhenTheListHoldsAName) {
  TStringList List;
  TRecordingFiler Filer;
  // The first call sees an empty list, the second a list with one string. The property is defined
  // both times and only the HasData answer differs.
  List.DefineProperties(&Filer);
  List.Add("A");
  List.DefineProperties(&Filer);
  EXPECT_EQ(Filer.Defined, (std::vector<std::string>{"Strings not written", "Strings written"}));
}

TEST(StringList, TextSplitsAtEveryKindOfLineBreak) {
  TStringList List;
  // CRLF, LF and CR each end a line, with CRLF taken as a single break. The two CRLFs after d give
  // the empty string before e.
  List.SetText("a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(Dump(List), "a;b;c;d;;e;");
  // Text puts CRLF after each string, the last included, so it need not equal the text that was
  // set.
  EXPECT_EQ(List.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  // The search ignores letter case: "C" finds c at index 2. A string that is not there gives -1.
  EXPECT_EQ(List.IndexOf("C"), 2);
  EXPECT_EQ(List.IndexOf("z"), -1);
}

} // namespace
