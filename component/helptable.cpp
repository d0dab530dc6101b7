#include <kiv/help/helptable.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <kiv/core/charsets.h>
#include <kiv/core/filer.h>
#include <kiv/core/streams.h>

namespace kiv {

TClass TKivHelpData::StaticClass() {
  static const TClassInfo Info("TKivHelpData", TObject::StaticClass(), nullptr);
  return &Info;
}
TClass TKivHelpText::StaticClass() {
  static const TClassInfo Info("TKivHelpText", TStringList::StaticClass(), nullptr);
  return &Info;
}

namespace {
THelpEntryGoing EntryGoing = nullptr;

// The plain read: as many of Count bytes as the stream still has, nothing raised on a short
// transfer. It asks again after a partial answer, since a stream may hand out a few bytes at a
// time while more are there.
int32_t ReadUpTo(TStream *Stream, void *Buffer, int32_t Count) {
  auto *Out = static_cast<uint8_t *>(Buffer);
  int32_t Total = 0;
  while (Total < Count) {
    int32_t Got = Stream->Read(Out + Total, Count - Total);
    if (Got <= 0) break;
    Total += Got;
  }
  return Total;
}

// The plain write, likewise: as many of Count bytes as the stream takes, nothing raised when it
// takes fewer, but asked again after a partial answer so that no byte is dropped in the middle.
void WriteUpTo(TStream *Stream, const void *Buffer, int32_t Count) {
  auto *In = static_cast<const uint8_t *>(Buffer);
  int32_t Total = 0;
  while (Total < Count) {
    int32_t Put = Stream->Write(In + Total, Count - Total);
    if (Put <= 0) break;
    Total += Put;
  }
}

char *NewText(const char *Source, size_t Length) {
  char *Text = new (std::nothrow) char[Length + 1];
  if (!Text) throw EOutOfMemory();
  std::memcpy(Text, Source, Length);
  Text[Length] = '\0';
  return Text;
}

// TextLength and the text; none when TextLength is 0.
char *ReadText(TStream *Stream) {
  uint8_t Raw[2] = {0, 0};
  ReadUpTo(Stream, Raw, 2);
  unsigned L = Raw[0] | unsigned(Raw[1]) << 8;
  if (L == 0) return nullptr;
  // Texts of up to 255 characters, the common case, take no temporary heap block.
  char Local[256];
  std::unique_ptr<char[]> Heap;
  char *Buffer = Local;
  if (L > sizeof Local) {
    Heap.reset(new (std::nothrow) char[L]);
    if (!Heap) throw EOutOfMemory();
    Buffer = Heap.get();
  }
  int32_t Got = ReadUpTo(Stream, Buffer, static_cast<int32_t>(L));
  // Up to the first NUL; a text cut short or missing its NUL keeps what was read, never more.
  const void *Nul = std::memchr(Buffer, 0, static_cast<size_t>(Got));
  size_t Length =
      Nul ? static_cast<size_t>(static_cast<const char *>(Nul) - Buffer) : static_cast<size_t>(Got);
  return NewText(Buffer, Length);
}

void WriteText(const char *Text, TStream *Stream) {
  size_t Length = Text ? std::strlen(Text) + 1 : 0;
  // TextLength is 16 bits: a longer text would be stored cut and read back wrong.
  if (Length > 0xFFFF) throw EWriteError("Help text too long to store");
  uint8_t Raw[2] = {static_cast<uint8_t>(Length), static_cast<uint8_t>(Length >> 8)};
  WriteUpTo(Stream, Raw, 2);
  if (Length) WriteUpTo(Stream, Text, static_cast<int32_t>(Length));
}

template <class T> T ReadLE(TStream *Stream) {
  uint8_t Raw[sizeof(T)] = {};
  ReadUpTo(Stream, Raw, sizeof(T));
  std::make_unsigned_t<T> V = 0;
  for (size_t I = 0; I < sizeof(T); ++I)
    V |= static_cast<std::make_unsigned_t<T>>(Raw[I]) << (8 * I);
  return static_cast<T>(V);
}

template <class T> void WriteLE(TStream *Stream, T Value, bool Exact) {
  uint8_t Raw[sizeof(T)];
  auto V = static_cast<std::make_unsigned_t<T>>(Value);
  for (size_t I = 0; I < sizeof(T); ++I) Raw[I] = static_cast<uint8_t>(V >> (8 * I));
  if (Exact)
    Stream->WriteBuffer(Raw, sizeof(T));
  else
    WriteUpTo(Stream, Raw, sizeof(T));
}
} // namespace

std::string HelpTextToUtf8(const char *Text) {
  return Text ? Cp1252ToUtf8(Text) : std::string();
}

std::string HelpEntryText(const TKivHelpData *Entry) {
  if (!Entry || !Entry->Text) return {};
  return Entry->Utf8 ? std::string(Entry->Text) : Cp1252ToUtf8(Entry->Text);
}

void SetHelpEntryGoing(THelpEntryGoing Hook) {
  EntryGoing = Hook;
}

// ---------------------------------------------------------------------------------------------
TKivHelpData *TKivHelpData::CreateFromStream(TStream *Stream) {
  std::unique_ptr<TKivHelpData> Entry(CheckedAlloc([] { return new TKivHelpData(); }));
  Entry->ReservedWord = ReadLE<uint16_t>(Stream);
  Entry->Text = ReadText(Stream);
  Entry->ReservedByte = ReadLE<uint8_t>(Stream);
  Entry->ContextId = ReadLE<int32_t>(Stream);
  return Entry.release();
}

TKivHelpData *TKivHelpData::Create(const char *Text, int32_t ContextId) {
  std::unique_ptr<TKivHelpData> Entry(CheckedAlloc([] { return new TKivHelpData(); }));
  if (Text) Entry->Text = NewText(Text, std::strlen(Text));
  Entry->ReservedByte = 1; // as every stored table has it
  Entry->ContextId = ContextId;
  return Entry.release();
}

TKivHelpData *TKivHelpData::CreateCopy(const TKivHelpData *Source) {
  std::unique_ptr<TKivHelpData> Entry(CheckedAlloc([] { return new TKivHelpData(); }));
  if (Source->Text) Entry->Text = NewText(Source->Text, std::strlen(Source->Text));
  Entry->ReservedByte = Source->ReservedByte;
  Entry->ContextId = Source->ContextId;
  Entry->Utf8 = Source->Utf8;
  Entry->RichText = Source->RichText;
  return Entry.release();
}

TKivHelpData::~TKivHelpData() {
  if (EntryGoing) EntryGoing(this);
  delete[] Text;
}

void TKivHelpData::SaveToStream(TStream *Stream) const {
  WriteLE<uint16_t>(Stream, ReservedWord, false);
  WriteText(Text, Stream);
  WriteLE<uint8_t>(Stream, ReservedByte, false);
  WriteLE<int32_t>(Stream, ContextId, false);
}

// ---------------------------------------------------------------------------------------------
TKivHelpText::~TKivHelpText() {
  for (int I = 0; I < Count(); ++I) delete Entry(I);
}

TKivHelpData *TKivHelpText::Entry(int Index) const {
  // Only entries are the table's own; any other object that code stored here is left alone.
  TObject *Obj = Objects(Index);
  return Is<TKivHelpData>(Obj) ? static_cast<TKivHelpData *>(Obj) : nullptr;
}

void TKivHelpText::DefineProperties(TFiler *Filer) {
  TStringList::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "HelpData", [this](TStream *S) { ReadHelpData(S); }, [this](TStream *S) { WriteHelpData(S); },
      true);
}

void TKivHelpText::ReadHelpData(TStream *Stream) {
  uint8_t Raw[2];
  Stream->ReadBuffer(Raw, 2);
  auto SlotCount = static_cast<int16_t>(Raw[0] | Raw[1] << 8);
  for (int I = 0; I < SlotCount; ++I) {
    uint8_t Present = 0;
    Stream->ReadBuffer(&Present, 1);
    if (!Present) continue;
    std::unique_ptr<TKivHelpData> New(TKivHelpData::CreateFromStream(Stream));
    // A slot beyond the last name fails here, and its entry goes with New.
    TKivHelpData *Old = Entry(I);
    SetObjects(I, New.get());
    New.release();
    delete Old; // the table owned the entry it replaces
  }
}

void TKivHelpText::WriteHelpData(TStream *Stream) {
  if (Count() > 32767) throw EWriteError("Too many names in a help table to store");
  WriteLE<int16_t>(Stream, static_cast<int16_t>(Count()), true);
  for (int I = 0; I < Count(); ++I) {
    TObject *Obj = Objects(I);
    uint8_t Present = Obj ? 1 : 0;
    Stream->WriteBuffer(&Present, 1);
    if (Present) As<TKivHelpData>(Obj)->SaveToStream(Stream);
  }
}

void TKivHelpText::AssignHelp(TStrings *Source) {
  if (!Source) TPersistent::Assign(nullptr); // the assignment error, with "nil"
  // Checked first, so that a source the table cannot copy leaves it as it was.
  for (int I = 0; I < Source->Count(); ++I) As<TKivHelpData>(Source->Objects(I));
  // Everything that can fail before the table changes is allocated here.
  std::vector<TKivHelpData *> Old; // sorted, for the look-ups below
  Old.reserve(static_cast<size_t>(Count()));
  std::vector<char> Kept(static_cast<size_t>(Count()), 0);
  std::vector<char> Own(static_cast<size_t>(Source->Count()), 0); // items holding the table's own
  // The old entries come out of the list first, or its Clear would destroy them.
  for (int I = 0; I < Count(); ++I)
    if (TKivHelpData *E = Entry(I)) {
      Old.push_back(E);
      TStringList::SetObjects(I, nullptr);
    }
  std::sort(Old.begin(), Old.end(), std::less<>());
  // A source may still refer to old entries (a plain list that took the table's references).
  // Such an entry stays the table's, at the source's item, once: destroying it would leave the
  // source with a dangling reference, and a copy would leave the original to no one.
  auto Reclaim = [&](int I) {
    auto *E = static_cast<TKivHelpData *>(Objects(I));
    auto It = std::lower_bound(Old.begin(), Old.end(), E, std::less<>());
    if (!E || It == Old.end() || *It != E || Kept[It - Old.begin()]) return;
    Kept[It - Old.begin()] = 1;
    Own[I] = 1;
  };
  // The old entries that no item took back are the table's alone, and go.
  auto DropOld = [&] {
    for (size_t I = 0; I < Old.size(); ++I)
      if (!Kept[I]) delete Old[I];
  };
  BeginUpdate();
  try {
    TStringList::Assign(Source);
    for (int I = 0; I < Count(); ++I) Reclaim(I);
    for (int I = 0; I < Count(); ++I)
      if (auto *E = static_cast<TKivHelpData *>(Objects(I)); E && !Own[I]) {
        TStringList::SetObjects(I, TKivHelpData::CreateCopy(E));
        Own[I] = 1;
      }
  } catch (...) {
    // Out of memory: the table keeps its own entries and lets go of the source's references.
    for (int I = 0; I < Count(); ++I) {
      if (!Own[I]) Reclaim(I);
      if (!Own[I]) TStringList::SetObjects(I, nullptr);
    }
    EndUpdate();
    DropOld();
    throw;
  }
  EndUpdate();
  DropOld();
}

void TKivHelpText::Assign(TPersistent *Source) {
  if (Is<TStrings>(Source))
    AssignHelp(static_cast<TStrings *>(Source));
  else
    TStringList::Assign(Source);
}

void TKivHelpText::Clear() {
  std::vector<std::unique_ptr<TKivHelpData>> Dropped;
  for (int I = 0; I < Count(); ++I) Dropped.emplace_back(Entry(I));
  TStringList::Clear();
}

void TKivHelpText::Delete(int Index) {
  std::unique_ptr<TKivHelpData> Dropped(Entry(Index));
  TStringList::Delete(Index);
}

} // namespace kiv
