/*
 * Builds the string list operations of a base class on a few primitives, and adds a vector-backed
 * list that overrides several of them to work on its items directly. SetText, Assign and ReadData
 * refill the list between BeginUpdate and EndUpdate, which nest through a counter. Changes in
 * TStringList go through Changed, which fires OnChange at once or, during an update, sets a flag
 * that the outermost EndUpdate turns into a single event.
 */
#include <kiv/core/stringlist.h>

#include <kiv/core/scopeexit.h>

#include <kiv/core/filer.h>

namespace kiv {

TClass TStrings::StaticClass() {
  static const TClassInfo Info("TStrings", TPersistent::StaticClass(), nullptr);
  return &Info;
}

TClass TStringList::StaticClass() {
  static const TClassInfo Info("TStringList", TStrings::StaticClass(), nullptr);
  return &Info;
}

void TStrings::IndexError() {
  throw EListError(SysMsg::ListIndexError);
}

void TStrings::SetStrings(int Index, std::string_view S) {
  // Fetched before Delete, which drops the reference along with the string; Insert then adds the
  // new string without it.
  TObject *Obj = Objects(Index);
  Delete(Index);
  Insert(Index, S);
  SetObjects(Index, Obj);
}

TObject *TStrings::Objects(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError();
  return nullptr;
}

void TStrings::SetObjects(int Index, TObject *) {
  if (Index < 0 || Index >= Count()) IndexError();
}

int TStrings::Add(std::string_view S) {
  return AddObject(S, nullptr);
}

int TStrings::AddObject(std::string_view S, TObject *AObject) {
  int Index = Count();
  Insert(Index, S);
  SetObjects(Index, AObject);
  return Index;
}

int TStrings::IndexOf(std::string_view S) const {
  for (int I = 0; I < Count(); ++I)
    if (SameText(Strings(I), S)) return I;
  return -1;
}

std::string TStrings::Text() const {
  std::string Result;
  for (int I = 0; I < Count(); ++I) Result += Strings(I) + "\r\n";
  return Result;
}

void TStrings::SetText(std::string_view Value) {
  BeginUpdate();
  // Ends the update even when an Add throws, so the counter cannot stay raised and silence later
  // notifications.
  TScopeExit Ended([this] { EndUpdate(); });
  Clear();
  size_t Start = 0;
  while (Start < Value.size()) {
    size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) End = Value.size();
    Add(Value.substr(Start, End - Start));
    // Steps over the second half of a CR LF pair so it does not count as another line. "a\r\nb\n"
    // gives "a" and "b": a final line break adds no empty line, while two breaks in a row do.
    if (End < Value.size() && Value[End] == '\r' && End + 1 < Value.size() &&
        Value[End + 1] == '\n')
      ++End;
    Start = End + 1;
  }
}

void TStrings::BeginUpdate() {
  if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate is ignored, keeping the counter from going
  // negative.
  if (FUpdateCount > 0 && --FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::Assign(TPersistent *Source) {
  if (Is<TStrings>(Source)) {
    auto *Src = static_cast<TStrings *>(Source);
    // Taken first, so that a list assigned to itself ends up empty, not corrupted.
    BeginUpdate();
    TScopeExit Ended([this] { EndUpdate(); });
    Clear();
    for (int I = 0; I < Src->Count(); ++I) AddObject(Src->Strings(I), Src->Objects(I));
    return;
  }
  TPersistent::Assign(Source);
}

void TStrings::DefineProperties(TFiler *Filer) {
  Filer->DefineProperty(
      "Strings", [this](TReader &R) { ReadData(R); }, [this](TWriter &W) { WriteData(W); },
      Count() > 0);
}

void TStrings::ReadData(TReader &Reader) {
  BeginUpdate();
  TScopeExit Ended([this] { EndUpdate(); });
  Clear();
  Reader.ReadListBegin();
  while (!Reader.EndOfList()) Add(Reader.ReadString());
  Reader.ReadListEnd();
}

void TStrings::WriteData(TWriter &Writer) {
  Writer.WriteListBegin();
  // Only the strings are written; object references are not stored, and ReadData adds its strings
  // with null ones.
  for (int I = 0; I < Count(); ++I) Writer.WriteString(Strings(I));
  Writer.WriteListEnd();
}

const TStringList::TItem &TStringList::Item(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError();
  return FItems[static_cast<size_t>(Index)];
}

std::string TStringList::Strings(int Index) const {
  return Item(Index).Str;
}

void TStringList::SetStrings(int Index, std::string_view S) {
  // Called only for its range check, which throws before anything is modified.
  Item(Index);
  FItems[static_cast<size_t>(Index)].Str = S;
  Changed();
}

TObject *TStringList::Objects(int Index) const {
  return Item(Index).Obj;
}

void TStringList::SetObjects(int Index, TObject *AObject) {
  Item(Index);
  FItems[static_cast<size_t>(Index)].Obj = AObject;
  Changed();
}

int TStringList::AddObject(std::string_view S, TObject *AObject) {
  // Stores string and object in one step, so there is one notification where the base version's
  // Insert and SetObjects would cause two.
  CheckedAlloc([&] { FItems.push_back({std::string(S), AObject}); });
  Changed();
  return Count() - 1;
}

void TStringList::Insert(int Index, std::string_view S) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) IndexError();
  CheckedAlloc([&] { FItems.insert(FItems.begin() + Index, TItem{std::string(S), nullptr}); });
  Changed();
}

void TStringList::Delete(int Index) {
  Item(Index);
  FItems.erase(FItems.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list is not a change and fires nothing.
  if (FItems.empty()) return;
  FItems.clear();
  Changed();
}

void TStringList::SetUpdateState(bool Updating) {
  if (!Updating && FChangedWhileUpdating) {
    // Reset before the event, so that a handler running its own BeginUpdate and EndUpdate without
    // changes does not fire it again.
    FChangedWhileUpdating = false;
    OnChange(this);
  }
}

void TStringList::Changed() {
  if (UpdateCount() > 0)
    FChangedWhileUpdating = true;
  else
    OnChange(this);
}

} // namespace kiv
