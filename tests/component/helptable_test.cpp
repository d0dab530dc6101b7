// The help table and its HelpData block: the byte format both ways, edge cases of reading,
// failures, and the table's deep copy and ownership of its entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/graphics.h>
#include <kiv/core/streams.h>
#include <kiv/help/helptable.h>

using namespace kiv;

using kivtest::Contents;
using kivtest::ErrorOf;
using kivtest::FromHex;
using kivtest::Load;
using kivtest::ToHex;
using kivtest::TTrickleStream;

// Array allocations are counted, with their sizes, while Counting is set: an entry read must be
// one block, its text in it at its exact size. While ArraysLeft is not negative, it counts down
// the array allocations that still succeed; the next one fails.
namespace {
bool Counting = false;
std::vector<size_t> ArraySizes;
int ArraysLeft = -1;
void *CountedAlloc(size_t Size) {
  if (ArraysLeft == 0) return nullptr;
  if (ArraysLeft > 0) --ArraysLeft;
  if (Counting) {
    Counting = false; // the vector's own growth is not counted
    ArraySizes.push_back(Size);
    Counting = true;
  }
  return std::malloc(Size ? Size : 1);
}
} // namespace
void *operator new[](size_t Size) {
  if (void *P = CountedAlloc(Size)) return P;
  throw std::bad_alloc();
}
void *operator new[](size_t Size, const std::nothrow_t &) noexcept {
  return CountedAlloc(Size);
}
void operator delete[](void *P) noexcept {
  std::free(P);
}
void operator delete[](void *P, size_t) noexcept {
  std::free(P);
}
void operator delete[](void *P, const std::nothrow_t &) noexcept {
  std::free(P);
}

namespace {

// The entries destroyed while a test runs, as told by the table's hook.
std::vector<TKivHelpData *> Gone;
struct TWatchEntries {
  TWatchEntries() {
    Gone.clear();
    SetHelpEntryGoing([](TKivHelpData *E) { Gone.push_back(E); });
  }
  ~TWatchEntries() { SetHelpEntryGoing(nullptr); }
};

// The bytes of a slot with an entry.
std::string Slot(std::optional<std::string> Text, int32_t ContextId, uint16_t ReservedWord = 0,
                 uint8_t ReservedByte = 1) {
  std::string S(1, '\1');
  S += static_cast<char>(ReservedWord & 0xFF);
  S += static_cast<char>(ReservedWord >> 8);
  size_t L = Text ? Text->size() + 1 : 0;
  S += static_cast<char>(L & 0xFF);
  S += static_cast<char>(L >> 8);
  if (Text) S += *Text + '\0';
  S += static_cast<char>(ReservedByte);
  for (int I = 0; I < 4; ++I) S += static_cast<char>(static_cast<uint32_t>(ContextId) >> (8 * I));
  return S;
}

std::string Count16(int Count) {
  return {static_cast<char>(Count & 0xFF), static_cast<char>((Count >> 8) & 0xFF)};
}

void AddNames(TKivHelpText &Table, std::initializer_list<const char *> Names) {
  for (const char *N : Names) Table.Add(N);
}

// Reads a HelpData block into the table, over a memory stream or a trickle stream.
void ReadBlock(TKivHelpText &Table, const std::string &Bytes, bool Trickle) {
  if (Trickle) {
    TTrickleStream S(Bytes);
    Table.ReadHelpData(&S);
  } else {
    TMemoryStream S;
    Load(S, Bytes);
    Table.ReadHelpData(&S);
  }
}

std::string WriteBlock(TKivHelpText &Table) {
  TMemoryStream S;
  Table.WriteHelpData(&S);
  return Contents(S);
}

TKivHelpData *EntryOf(const TKivHelpText &Table, int I) {
  return As<TKivHelpData>(Table.Objects(I));
}

// One entry, made the only way entries are made: from the stored bytes of a slot.
TKivHelpData *MakeEntry(std::optional<std::string> Text, int32_t ContextId,
                        uint16_t ReservedWord = 0, uint8_t ReservedByte = 1) {
  TMemoryStream S;
  Load(S, Slot(std::move(Text), ContextId, ReservedWord, ReservedByte).substr(1));
  return TKivHelpData::CreateFromStream(&S);
}

const std::string WorkedExample = "02 00 01 00 00 03 00 48 69 00 01 07 00 00 00 00";

class HelpTable : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(OverMemoryAndTrickle, HelpTable, ::testing::Bool(),
                         [](const auto &Info) { return Info.param ? "Trickle" : "Memory"; });

TEST_P(HelpTable, WorkedExampleReadsAndWritesItsSixteenBytes) {
  TKivHelpText Table;
  AddNames(Table, {"A", "B"});
  ReadBlock(Table, FromHex(WorkedExample), GetParam());
  TKivHelpData *A = EntryOf(Table, 0);
  ASSERT_NE(A, nullptr);
  EXPECT_STREQ(A->Text, "Hi");
  EXPECT_EQ(A->ContextId, 7);
  EXPECT_EQ(A->ReservedWord, 0);
  EXPECT_EQ(A->ReservedByte, 1);
  EXPECT_EQ(Table.Objects(1), nullptr);
  EXPECT_EQ(ToHex(WriteBlock(Table)), WorkedExample);

  // The same bytes from a table put together in code, of stored entries or of new ones.
  for (TKivHelpData *E : {MakeEntry("Hi", 7), TKivHelpData::Create("Hi", 7)}) {
    TKivHelpText Built;
    Built.AddObject("A", E);
    Built.Add("B");
    EXPECT_EQ(ToHex(WriteBlock(Built)), WorkedExample);
  }
  // A new entry owns a copy of its text; none differs from an empty one.
  std::string Source = "Mine";
  std::unique_ptr<TKivHelpData> Copy(TKivHelpData::Create(Source.c_str()));
  Source[0] = 'X';
  EXPECT_STREQ(Copy->Text, "Mine");
  EXPECT_EQ(Copy->ContextId, 0);
  EXPECT_EQ(std::unique_ptr<TKivHelpData>(TKivHelpData::Create(nullptr))->Text, nullptr);
  EXPECT_STREQ(std::unique_ptr<TKivHelpData>(TKivHelpData::Create(""))->Text, "");
}

TEST_P(HelpTable, CanonicalBlocksReadBackToTheSameBytes) {
  const std::string Long255(255, 'x'), Long256(256, 'y'), Long40000(40000, 'z');
  std::string Lines = "line one\r\nline two\r\n->bOK";
  struct Case {
    const char *What;
    int Names;
    std::string Block;
  } Cases[] = {
      {"empty table", 0, FromHex("00 00")},
      {"name without entry", 1, FromHex("01 00 00")},
      {"entry without text", 1, Count16(1) + Slot(std::nullopt, 1, 0x1234, 5)},
      {"empty text", 1, Count16(1) + Slot("", 0)},
      {"negative context id", 1, Count16(1) + Slot("t", -1)},
      {"text with line breaks", 1, Count16(1) + Slot(Lines, 2)},
      {"255 characters", 1, Count16(1) + Slot(Long255, 3)},
      {"256 characters", 1, Count16(1) + Slot(Long256, 4)},
      {"40000 characters", 1, Count16(1) + Slot(Long40000, 5)},
      {"mixed", 4, Count16(4) + Slot("a", 1) + '\0' + '\0' + Slot("d", 0x7FFFFFFF, 0xFFFF, 0xFF)},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    TKivHelpText Table;
    for (int I = 0; I < C.Names; ++I) Table.Add("N" + std::to_string(I));
    ReadBlock(Table, C.Block, GetParam());
    EXPECT_EQ(WriteBlock(Table), C.Block);
  }
}

TEST_P(HelpTable, EntryFieldsReadBackAsStored) {
  TKivHelpText Table;
  AddNames(Table, {"None", "Empty", "Short", "Long", "Huge"});
  const std::string Long(256, 'y'), Huge(40000, 'z');
  ReadBlock(Table,
            Count16(5) + Slot(std::nullopt, 1, 0x1234, 5) + Slot("", 2) + Slot(Long.substr(1), 3) +
                Slot(Long, 4) + Slot(Huge, -5),
            GetParam());
  EXPECT_EQ(EntryOf(Table, 0)->Text, nullptr); // no text, which is not an empty text
  EXPECT_EQ(EntryOf(Table, 0)->ReservedWord, 0x1234);
  EXPECT_EQ(EntryOf(Table, 0)->ReservedByte, 5);
  ASSERT_NE(EntryOf(Table, 1)->Text, nullptr);
  EXPECT_STREQ(EntryOf(Table, 1)->Text, "");
  EXPECT_EQ(EntryOf(Table, 2)->Text, Long.substr(1));
  EXPECT_EQ(EntryOf(Table, 3)->Text, Long);
  EXPECT_EQ(EntryOf(Table, 4)->Text, Huge); // a TextLength above 32767 is unsigned
  EXPECT_EQ(EntryOf(Table, 4)->ContextId, -5);
}

TEST(HelpTableBuffers, AnEntryReadIsOneBlockWithItsTextAtItsExactSize) {
  struct Case {
    std::optional<size_t> Length; // none: no text
    std::vector<size_t> Blocks;
  } Cases[] = {
      {std::nullopt, {sizeof(TKivHelpData)}},  {0, {sizeof(TKivHelpData) + 1}},
      {255, {sizeof(TKivHelpData) + 256}},     {256, {sizeof(TKivHelpData) + 257}},
      {40000, {sizeof(TKivHelpData) + 40001}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Length ? std::to_string(*C.Length) : "none");
    std::optional<std::string> Text;
    if (C.Length) Text = std::string(*C.Length, 'q');
    const std::string Bytes = Slot(Text, 0).substr(1);
    for (bool Trickle : {false, true}) {
      SCOPED_TRACE(Trickle ? "trickle" : "memory");
      TKivHelpText Table;
      Table.Add("A");
      ArraySizes.clear();
      Counting = true;
      ReadBlock(Table, Count16(1) + '\1' + Bytes, Trickle);
      Counting = false;
      EXPECT_EQ(ArraySizes, C.Blocks);
      EXPECT_EQ(EntryOf(Table, 0)->Text ? std::strlen(EntryOf(Table, 0)->Text) : 0,
                C.Length.value_or(0));
    }
  }
  // An entry's text set again lies in its block while it fits there, else on its own.
  std::unique_ptr<TKivHelpData> Entry(TKivHelpData::Create("four"));
  ArraySizes.clear();
  Counting = true;
  Entry->SetText("six");
  Entry->SetText(Entry->Text + 1);
  EXPECT_EQ(ArraySizes, std::vector<size_t>{});
  Entry->SetText("longer");
  EXPECT_EQ(ArraySizes, std::vector<size_t>{7});
  Entry->SetText(nullptr);
  Entry->SetText("ok");
  Counting = false;
  EXPECT_EQ(ArraySizes, std::vector<size_t>{7});
  EXPECT_STREQ(Entry->Text, "ok");
}

TEST_P(HelpTable, UnusualBlocksReadSoundly) {
  struct Case {
    const char *What;
    std::string Block;
    std::string Entries;   // per name: "-" none, else Text/ContextId/ReservedByte
    std::string Rewritten; // hex of the block written back
  } Cases[] = {
      {"negative SlotCount", FromHex("FF FF 01 00 00"), "- -", "02 00 00 00"},
      {"SlotCount 0 with bytes after it", FromHex("00 00 01 02 03"), "- -", "02 00 00 00"},
      {"fewer slots than names", Count16(1) + Slot("a", 1), "a/1/1 -",
       "02 00 01 00 00 02 00 61 00 01 01 00 00 00 00"},
      {"Present 2", FromHex("01 00 02 00 00 02 00 61 00 01 09 00 00 00"), "a/9/1 -",
       "02 00 01 00 00 02 00 61 00 01 09 00 00 00 00"},
      {"bytes after the last slot", FromHex(WorkedExample + " FF FF 01"), "Hi/7/1 -",
       WorkedExample},
      {"a NUL inside the text", FromHex("01 00 01 00 00 04 00 41 00 42 00 01 02 00 00 00"),
       "A/2/1 -", "02 00 01 00 00 02 00 41 00 01 02 00 00 00 00"},
      {"a text without its NUL", FromHex("01 00 01 00 00 03 00 41 42 43 01 02 00 00 00"),
       "ABC/2/1 -", "02 00 01 00 00 04 00 41 42 43 00 01 02 00 00 00 00"},
      // The entry's fields past the end of the data keep their zero.
      {"a text cut short", FromHex("01 00 01 00 00 0A 00 41 42 43"), "ABC/0/0 -",
       "02 00 01 00 00 04 00 41 42 43 00 00 00 00 00 00 00"},
      {"an entry cut inside its context id", FromHex("01 00 01 00 00 00 00 01 05 00"),
       "(none)/5/1 -", "02 00 01 00 00 00 00 01 05 00 00 00 00"},
      {"an entry cut after its Present byte", FromHex("01 00 01"), "(none)/0/0 -",
       "02 00 01 00 00 00 00 00 00 00 00 00 00"},
      {"a long text cut short", Count16(1) + Slot(std::string(300, 'w'), 1).substr(0, 105),
       std::string(100, 'w') + "/0/0 -", ""},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    TKivHelpText Table;
    AddNames(Table, {"A", "B"});
    ReadBlock(Table, C.Block, GetParam());
    std::string Entries;
    for (int I = 0; I < Table.Count(); ++I) {
      if (I) Entries += ' ';
      TKivHelpData *E = EntryOf(Table, I);
      if (!E)
        Entries += '-';
      else
        Entries += (E->Text ? std::string(E->Text) : "(none)") + "/" +
                   std::to_string(E->ContextId) + "/" + std::to_string(E->ReservedByte);
    }
    EXPECT_EQ(Entries, C.Entries);
    EXPECT_EQ(Table.Strings(0), "A"); // the names stay whatever the block holds
    if (!C.Rewritten.empty()) {
      EXPECT_EQ(ToHex(WriteBlock(Table)), C.Rewritten);
    }
  }
}

TEST_P(HelpTable, ReadingAgainReplacesAndDestroysTheEntriesItHeld) {
  TWatchEntries Watch;
  TKivHelpText Table;
  AddNames(Table, {"A", "B"});
  ReadBlock(Table, FromHex(WorkedExample), GetParam());
  TKivHelpData *First = EntryOf(Table, 0);
  ReadBlock(Table, Count16(2) + Slot("new", 3) + Slot("b", 4), GetParam());
  EXPECT_EQ(Gone, std::vector<TKivHelpData *>{First});
  EXPECT_STREQ(EntryOf(Table, 0)->Text, "new");
  EXPECT_STREQ(EntryOf(Table, 1)->Text, "b");
  // A slot with Present 0 leaves the entry there as it was.
  TKivHelpData *Kept = EntryOf(Table, 1);
  ReadBlock(Table, FromHex("02 00 00 00"), GetParam());
  EXPECT_EQ(EntryOf(Table, 1), Kept);
}

TEST_P(HelpTable, BrokenBlocksFailWithTheClassLibrarysErrors) {
  struct Case {
    const char *What;
    std::string Block;
    std::string Message;
  } Cases[] = {
      {"no SlotCount", "", "Stream read error"},
      {"half a SlotCount", FromHex("02"), "Stream read error"},
      {"a missing Present byte", FromHex("02 00 00"), "Stream read error"},
      {"a missing Present byte after an entry", Count16(2) + Slot("a", 1), "Stream read error"},
      {"more slots than names", Count16(3) + Slot("a", 1) + '\0' + Slot("c", 3),
       "List index out of bounds"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    TWatchEntries Watch;
    TKivHelpText Table;
    AddNames(Table, {"A", "B"});
    std::string Error = ErrorOf<Exception>([&] { ReadBlock(Table, C.Block, GetParam()); });
    EXPECT_EQ(Error, C.Message);
    EXPECT_EQ(Table.Count(), 2);
  }
  // The entry read for the slot beyond the names is discarded, and the ones before it stay.
  TWatchEntries Watch;
  TKivHelpText Table;
  AddNames(Table, {"A", "B"});
  EXPECT_EQ(ErrorOf<EListError>([&] {
              ReadBlock(Table, Count16(3) + Slot("a", 1) + '\0' + Slot("c", 3), GetParam());
            }),
            "List index out of bounds");
  ASSERT_EQ(Gone.size(), 1u);
  EXPECT_STREQ(EntryOf(Table, 0)->Text, "a");
}

TEST(HelpTableWriting, AStreamThatTakesAFewBytesAtATimeGetsTheWholeBlock) {
  TKivHelpText Table;
  Table.AddObject("A", MakeEntry("Hi", 7));
  Table.Add("B");
  Table.AddObject("C", MakeEntry(std::string(300, 'c'), -2, 0xBEEF, 9));
  TTrickleStream S;
  Table.WriteHelpData(&S);
  EXPECT_EQ(ToHex(S.Data()), ToHex(WriteBlock(Table)));
}

TEST(HelpTableWriting, AnObjectThatIsNotAnEntryFailsAfterTheSlotsBeforeIt) {
  TKivHelpText Table;
  TStringList Stranger;
  Table.AddObject("A", MakeEntry("Hi", 7));
  Table.AddObject("B", &Stranger);
  Table.AddObject("C", MakeEntry("c", 1));
  TMemoryStream S;
  EXPECT_EQ(ErrorOf<EInvalidCast>([&] { Table.WriteHelpData(&S); }), "Invalid class typecast");
  EXPECT_EQ(ToHex(Contents(S)), "03 00 01 00 00 03 00 48 69 00 01 07 00 00 00 01");
  Table.SetObjects(1, nullptr); // not the table's to destroy
}

TEST(HelpTableOwnership, ObjectsThatAreNotEntriesAreNeverDestroyedByTheTable) {
  // Only other code can put such an object there; the table owns its entries, not these.
  TStringList Stranger;
  TWatchEntries Watch;
  {
    TKivHelpText Table;
    Table.AddObject("A", &Stranger);
    Table.AddObject("B", &Stranger);
    Table.AddObject("C", &Stranger);
    Table.AddObject("D", &Stranger);
    Table.Delete(0);
    ReadBlock(Table, Count16(1) + Slot("new", 1), false);
    EXPECT_STREQ(EntryOf(Table, 0)->Text, "new");
    TKivHelpText Source;
    Source.AddObject("X", MakeEntry("x", 1));
    Table.AssignHelp(&Source);
    EXPECT_STREQ(EntryOf(Table, 0)->Text, "x");
    Table.AddObject("E", &Stranger);
    Table.Clear();
    Table.AddObject("F", &Stranger);
  }
  // "new" dropped by AssignHelp, the copy of "x" by Clear, and "x" with its table.
  EXPECT_EQ(Gone.size(), 3u);
  Stranger.Add("still alive");
  EXPECT_EQ(Stranger.Count(), 1);
}

TEST(HelpTableWriting, WhatTheFormatCannotHoldIsRefused) {
  TKivHelpText Table;
  for (int I = 0; I < 32767; ++I) Table.Add("N");
  std::string Block = WriteBlock(Table);
  EXPECT_EQ(Block.size(), 2u + 32767u);
  EXPECT_EQ(ToHex(Block.substr(0, 2)), "FF 7F");
  Table.Add("N");
  TMemoryStream S;
  EXPECT_EQ(ErrorOf<EWriteError>([&] { Table.WriteHelpData(&S); }),
            "Too many names in a help table to store");
  EXPECT_EQ(S.Size(), 0);

  // The longest text the 16-bit length holds is stored and read back whole; one more byte is
  // refused instead of being stored cut.
  TKivHelpText Texts;
  Texts.AddObject("A", MakeEntry(std::string(65534, 'm'), 1));
  Block = WriteBlock(Texts);
  EXPECT_EQ(ToHex(Block.substr(5, 2)), "FF FF");
  TKivHelpText Back;
  Back.Add("A");
  ReadBlock(Back, Block, false);
  EXPECT_EQ(std::strlen(EntryOf(Back, 0)->Text), 65534u);

  EntryOf(Texts, 0)->SetText(std::string(65535, 'm').c_str());
  EXPECT_EQ(ErrorOf<EWriteError>([&] { WriteBlock(Texts); }), "Help text too long to store");
}

TEST(HelpTableCopy, AssignHelpMakesIndependentCopies) {
  TWatchEntries Watch;
  auto *Source = new TKivHelpText;
  Source->AddObject("A", MakeEntry("Hi", 7, 0x1234, 5));
  Source->Add("B");
  Source->AddObject("C", MakeEntry("", 0));
  Source->AddObject("D", MakeEntry(std::nullopt, -3));

  TKivHelpText Table;
  Table.AddObject("Old", MakeEntry("old", 1));
  TKivHelpData *Old = EntryOf(Table, 0);
  Table.AssignHelp(Source);
  EXPECT_EQ(Gone, std::vector<TKivHelpData *>{Old}); // dropped entries are destroyed

  ASSERT_EQ(Table.Count(), 4);
  for (int I = 0; I < 4; ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(Table.Strings(I), Source->Strings(I));
    TKivHelpData *Copy = EntryOf(Table, I), *Original = EntryOf(*Source, I);
    if (!Original) {
      EXPECT_EQ(Copy, nullptr);
      continue;
    }
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Original);
    EXPECT_EQ(Copy->ReservedWord, 0);
    EXPECT_EQ(Copy->ReservedByte, Original->ReservedByte);
    EXPECT_EQ(Copy->ContextId, Original->ContextId);
    if (Original->Text) {
      ASSERT_NE(Copy->Text, nullptr);
      EXPECT_NE(Copy->Text, Original->Text);
      EXPECT_STREQ(Copy->Text, Original->Text);
    } else {
      EXPECT_EQ(Copy->Text, nullptr);
    }
  }

  EntryOf(*Source, 0)->Text[0] = 'X';
  EntryOf(*Source, 0)->ContextId = 99;
  Gone.clear();
  delete Source;
  EXPECT_EQ(Gone.size(), 3u); // every entry it held; the nil one is skipped
  EXPECT_STREQ(EntryOf(Table, 0)->Text, "Hi");
  EXPECT_EQ(EntryOf(Table, 0)->ContextId, 7);
}

TEST(HelpTableCopy, AssignHelpFromItselfOrFromAListSharingItsEntries) {
  TWatchEntries Watch;
  TKivHelpText Table;
  Table.AddObject("A", MakeEntry("a", 1));
  Table.Add("B");
  Table.AssignHelp(&Table);
  EXPECT_EQ(Table.Count(), 0);
  EXPECT_EQ(Gone.size(), 1u);

  // A plain list holding the table's own entries: they stay the table's, so that the list's
  // references stay good, and none is destroyed or left to no one.
  Table.AddObject("A", MakeEntry("a", 1));
  Table.AddObject("B", MakeEntry("b", 2));
  Gone.clear();
  TStringList Shared;
  Shared.Assign(&Table);
  Table.AssignHelp(&Shared);
  EXPECT_TRUE(Gone.empty());
  ASSERT_EQ(Table.Count(), 2);
  for (int I = 0; I < 2; ++I) {
    EXPECT_EQ(Table.Objects(I), Shared.Objects(I));
    EXPECT_STREQ(static_cast<TKivHelpData *>(Shared.Objects(I))->Text, I ? "b" : "a");
  }
}

TEST(HelpTableCopy, AssignHelpKeepsWhatTheSourceRefersToAndDropsTheRest) {
  TWatchEntries Watch;
  TKivHelpText Table, Other;
  Table.AddObject("A", MakeEntry("a", 1));
  Table.AddObject("B", MakeEntry("b", 2));
  Table.AddObject("C", MakeEntry("c", 3));
  Other.AddObject("X", MakeEntry("x", 9));
  TKivHelpData *A = EntryOf(Table, 0), *B = EntryOf(Table, 1), *C = EntryOf(Table, 2);

  // The table's C twice, its A, another table's X and no B: C and A stay the table's (C once,
  // the second C is a copy), X is copied, and B, which nothing refers to any more, goes.
  TStringList Mixed;
  Mixed.AddObject("C1", C);
  Mixed.AddObject("A", A);
  Mixed.AddObject("X", EntryOf(Other, 0));
  Mixed.AddObject("C2", C);
  Mixed.Add("N");
  Table.AssignHelp(&Mixed);
  EXPECT_EQ(Gone, std::vector<TKivHelpData *>{B});
  ASSERT_EQ(Table.Count(), 5);
  EXPECT_EQ(Table.Objects(0), C);
  EXPECT_EQ(Table.Objects(1), A);
  EXPECT_NE(Table.Objects(2), EntryOf(Other, 0));
  EXPECT_STREQ(EntryOf(Table, 2)->Text, "x");
  EXPECT_NE(Table.Objects(3), C);
  EXPECT_STREQ(EntryOf(Table, 3)->Text, "c");
  EXPECT_EQ(Table.Objects(4), nullptr);
  EXPECT_STREQ(A->Text, "a");
  EXPECT_STREQ(C->Text, "c");

  // Out of memory while copying: the entries that the source refers to are still the table's
  // and the source's references good; the table lets go of references that are not its own.
  TKivHelpData *XCopy = EntryOf(Table, 2), *CCopy = EntryOf(Table, 3);
  TStringList Again;
  Again.AddObject("X", EntryOf(Other, 0));
  Again.AddObject("A", A);
  Gone.clear();
  ArraysLeft = 0;
  EXPECT_EQ(ErrorOf<EOutOfMemory>([&] { Table.AssignHelp(&Again); }), "Out of memory");
  ArraysLeft = -1;
  ASSERT_EQ(Table.Count(), 2);
  EXPECT_EQ(Table.Objects(0), nullptr);
  EXPECT_EQ(Table.Objects(1), A);
  EXPECT_STREQ(static_cast<TKivHelpData *>(Again.Objects(1))->Text, "a");
  for (TKivHelpData *E : {C, XCopy, CCopy}) EXPECT_EQ(std::count(Gone.begin(), Gone.end(), E), 1);
  EXPECT_EQ(std::count(Gone.begin(), Gone.end(), A), 0);
}

TEST(HelpTableCopy, FailedAssignmentsLeaveTheTableAsItWas) {
  TWatchEntries Watch;
  TKivHelpText Table;
  Table.AddObject("A", MakeEntry("a", 1));
  Table.Add("B");
  TKivHelpData *Held = EntryOf(Table, 0);

  TKivHelpText WithStranger;
  TStringList Stranger;
  WithStranger.AddObject("X", MakeEntry("x", 1));
  WithStranger.AddObject("Y", &Stranger);
  TFont Font;
  struct Case {
    const char *What;
    std::function<void()> Op;
    std::string Message;
  } Cases[] = {
      {"AssignHelp(nil)", [&] { Table.AssignHelp(nullptr); },
       "Cannot assign a nil to a TKivHelpText"},
      {"Assign(nil)", [&] { Table.Assign(nullptr); }, "Cannot assign a nil to a TKivHelpText"},
      {"Assign(a font)", [&] { Table.Assign(&Font); }, "Cannot assign a TFont to a TKivHelpText"},
      {"AssignHelp(a table with a stranger)", [&] { Table.AssignHelp(&WithStranger); },
       "Invalid class typecast"},
      {"Assign(a table with a stranger)", [&] { Table.Assign(&WithStranger); },
       "Invalid class typecast"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    EXPECT_EQ(ErrorOf<Exception>(C.Op), C.Message);
    ASSERT_EQ(Table.Count(), 2);
    EXPECT_EQ(Table.Strings(0), "A");
    EXPECT_EQ(Table.Objects(0), Held);
    EXPECT_EQ(Table.Objects(1), nullptr);
    EXPECT_TRUE(Gone.empty());
  }
  WithStranger.SetObjects(1, nullptr);
}

TEST(HelpTableCopy, NoEntryIsEverOwnedByTwoTables) {
  TWatchEntries Watch;
  TKivHelpText Source;
  Source.AddObject("A", MakeEntry("a", 1));
  // The general assignment copies as AssignHelp does.
  TKivHelpText Target;
  Target.Assign(&Source);
  EXPECT_NE(Target.Objects(0), Source.Objects(0));
  TStringList Plain;
  Plain.Assign(&Source);
  Target.Assign(&Plain);
  EXPECT_NE(Target.Objects(0), Source.Objects(0));

  // Dropping names destroys their entries.
  Target.AddObject("B", MakeEntry("b", 2));
  Target.AddObject("C", MakeEntry("c", 3));
  Target.Add("D");
  TKivHelpData *B = EntryOf(Target, 1);
  Gone.clear();
  Target.Delete(1);
  EXPECT_EQ(Gone, std::vector<TKivHelpData *>{B});
  Gone.clear();
  Target.Clear();
  EXPECT_EQ(Gone.size(), 2u);
  EXPECT_EQ(Target.Count(), 0);
}

} // namespace

namespace {
// Long texts in a multi-byte code page: a character that a converted piece's end would cut
// stays whole, and a text of bad bytes alone shows one U+FFFD for each, as fast as a good one.
TEST(HelpTextToUtf8, LongTextsKeepTheirCharactersAndMarkEachBadByte) {
  const TCodePage Cp932("cp932");
  std::string Bytes = "a", Shown = "a";
  for (int I = 0; I < 300; ++I) Bytes += "\x83\x7D", Shown += "\xE3\x83\x9E"; // マ
  EXPECT_EQ(HelpTextToUtf8((Bytes + "\x83").c_str(), Cp932), Shown + "\xEF\xBF\xBD");
  std::string Bad, Marks;
  for (int I = 0; I < 32767; ++I) Bad += "\x83 ", Marks += "\xEF\xBF\xBD ";
  EXPECT_EQ(HelpTextToUtf8(Bad.c_str(), Cp932), Marks);
}
} // namespace
