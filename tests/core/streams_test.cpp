// Streams: short transfers, exact transfers and their errors, memory stream growth, files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/streams.h>

using namespace kiv;

using kivtest::Contents;
using kivtest::ErrorOf;
using kivtest::TTrickleStream;

namespace {

TEST(Streams, ShortTransfersRaiseNothing) {
  const char Data[] = "abcde";
  TCustomMemoryStream View(Data, 5);
  // The buffer is larger than the data, so the first read comes back short with 5 and the next
  // one, at the end, with 0.
  char Buf[16] = {};
  EXPECT_EQ(View.Read(Buf, 16), 5);
  EXPECT_EQ(std::string(Buf, 5), "abcde");
  EXPECT_EQ(View.Read(Buf, 16), 0);
  EXPECT_EQ(View.Read(Buf, -1), 0);
  EXPECT_EQ(View.Write("x", 1), 0); // a view over bytes it does not own takes nothing

  TTrickleStream Limited({}, 4);
  EXPECT_EQ(Limited.Write("123456", 6), 1); // the fixture's first answer is one byte
  // Now 1 + 2 = 3 of the 4 bytes of room are used, which is why the next write takes one byte and
  // the one after it none.
  EXPECT_EQ(Limited.Write("23456", 5), 2);
  EXPECT_EQ(Limited.Write("456", 3), 1); // only one byte of room is left
  EXPECT_EQ(Limited.Write("56", 2), 0);
  EXPECT_EQ(Limited.Data(), "1234");
}

TEST(Streams, ExactTransfersMoveAllOrFail) {
  // Over a stream that answers with a few bytes at a time, exact transfers still succeed.
  TTrickleStream Trickle("0123456789");
  char Buf[10];
  Trickle.ReadBuffer(Buf, 10);
  EXPECT_EQ(std::string(Buf, 10), "0123456789");
  // With at most three bytes an answer, ten bytes need several Read calls. The count shows that
  // ReadBuffer kept asking until it had them all.
  EXPECT_GE(Trickle.Calls(), 5);
  TTrickleStream Sink;
  Sink.WriteBuffer("0123456789", 10);
  EXPECT_EQ(Sink.Data(), "0123456789");

  struct Case {
    const char *What;
    std::function<void()> Op;
    std::string Message;
  };
  const char Data[] = "abc";
  TCustomMemoryStream View(Data, 3);
  TTrickleStream Limited({}, 4);
  TMemoryStream Mem;
  // The cases share View and Limited and run in order. The first moves to position 1 of 3, which
  // leaves two bytes where three are asked for; Limited has room for 4 of the 5 bytes offered.
  const Case Cases[] = {
      {"read past the end", [&] { View.SetPosition(1), View.ReadBuffer(Buf, 3); },
       "Stream read error"},
      {"read a negative count", [&] { View.ReadBuffer(Buf, -1); }, "Stream read error"},
      {"read over a trickle past its end", [&] { TTrickleStream("abcd").ReadBuffer(Buf, 5); },
       "Stream read error"},
      {"write into a read-only view", [&] { View.WriteBuffer("x", 1); }, "Stream write error"},
      {"write past a stream's capacity", [&] { Limited.WriteBuffer("12345", 5); },
       "Stream write error"},
      {"write a negative count", [&] { Mem.WriteBuffer("x", -1); }, "Stream write error"},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    // ErrorOf takes the exception type as a template argument, so the expected message picks
    // between the read and the write error.
    std::string Error =
        C.Message == "Stream read error" ? ErrorOf<EReadError>(C.Op) : ErrorOf<EWriteError>(C.Op);
    EXPECT_EQ(Error, C.Message);
  }
  // Either error is a stream error.
  EXPECT_EQ(ErrorOf<EStreamError>([&] { View.ReadBuffer(Buf, 9); }), "Stream read error");
  EXPECT_EQ(Mem.Size(), 0);
}

TEST(Streams, MemoryStreamGrowsSeeksAndShrinks) {
  TMemoryStream S;
  std::string Expected;
  // Piece lengths run from 1 to 7 over and over: 2857 rounds of 28 bytes and one last byte make
  // 79997, so growth is tested across many small writes.
  for (int I = 0; I < 20000; ++I) {
    std::string Piece(static_cast<size_t>(I % 7 + 1), static_cast<char>('a' + I % 26));
    S.WriteBuffer(Piece.data(), static_cast<int32_t>(Piece.size()));
    Expected += Piece;
  }
  EXPECT_EQ(S.Size(), static_cast<int64_t>(Expected.size()));
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(Contents(S), Expected);

  // Overwriting in the middle keeps the size; writing at the end extends it.
  S.SetPosition(3);
  S.WriteBuffer("XYZ", 3);
  Expected.replace(3, 3, "XYZ");
  EXPECT_EQ(Contents(S), Expected);
  EXPECT_EQ(S.Seek(-2, TSeekOrigin::soEnd), S.Size() - 2);
  // Two of the four bytes overwrite the tail and two go past it, so the size grows by 2.
  S.WriteBuffer("1234", 4);
  Expected.replace(Expected.size() - 2, 2, "1234");
  EXPECT_EQ(Contents(S), Expected);
  EXPECT_EQ(S.Seek(-5, TSeekOrigin::soBeginning), 0);

  S.SetPosition(100);
  // The position, 100, lies past the new size and is pulled back to 10, the new end.
  S.SetSize(10);
  EXPECT_EQ(S.Size(), 10);
  EXPECT_EQ(S.Position(), 10);
  EXPECT_EQ(Contents(S), Expected.substr(0, 10));

  TMemoryStream Copy;
  // A count of 0 asks for the whole source, so 10 bytes are copied and not none.
  EXPECT_EQ(Copy.CopyFrom(&S, 0), 10);
  EXPECT_EQ(Contents(Copy), Expected.substr(0, 10));

  S.Clear();
  EXPECT_EQ(S.Size(), 0);
  EXPECT_EQ(S.Position(), 0);
  char C;
  EXPECT_EQ(S.Read(&C, 1), 0);
}

// The exact transfer test proves something only while this fixture answers short, so its limits
// are checked here.
TEST(Streams, TrickleFixtureNeverHandsOutMoreThanThreeBytes) {
  TTrickleStream S(std::string(40, 'x'));
  char Buf[40];
  std::vector<int32_t> Got;
  for (int32_t N; (N = S.Read(Buf, 40)) > 0;) Got.push_back(N);
  EXPECT_EQ(Got.front(), 1);
  for (int32_t N : Got) EXPECT_LE(N, 3);
  EXPECT_EQ(S.Position(), 40);
}

TEST(Streams, FilesRoundTripAndAMissingFileFails) {
  // The process id keeps test runs at the same time out of each other's folder.
  auto Dir = std::filesystem::temp_directory_path() / ("kiv-streams-" + std::to_string(getpid()));
  std::filesystem::create_directories(Dir);
  std::string Path = (Dir / "data.bin").string();
  TMemoryStream Out;
  // The count is explicit because the first byte is zero, where a C string would end. The string
  // compared below needs its length for the same reason.
  Out.WriteBuffer("\0\1\2\3", 4);
  Out.SaveToFile(Path);
  TMemoryStream In;
  In.LoadFromFile(Path);
  EXPECT_EQ(Contents(In), std::string("\0\1\2\3", 4));

  std::string Missing = (Dir / "missing.bin").string();
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { In.LoadFromFile(Missing); }),
            "Cannot open file \"" + Missing + "\": No such file or directory");
  EXPECT_EQ(Contents(In), std::string("\0\1\2\3", 4));
  std::filesystem::remove_all(Dir);
}

} // namespace
