// The reader of named files: only a regular file is read, whole, up to the caller's limit;
// everything else is refused at once with the file's name and what it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "kivtest.h"
#include <kiv/core/fileread.h>
#include <kiv/core/streams.h>

using namespace kiv;
using namespace kivtest;

namespace {

namespace fs = std::filesystem;

// Checks which files ReadFileBytes reads and the exact message it gives for those it refuses. Each
// test works in a temporary directory of its own, which SetUp makes and TearDown removes with all
// it holds. TMemoryStream::LoadFromFile is tested for the same refusals, and SizeText for the
// units in which the messages state a limit.
class FileRead : public ::testing::Test {
protected:
  void SetUp() override {
    std::string Templ = (fs::temp_directory_path() / "fileread-XXXXXX").string();
    // mkdtemp writes the final name over the Xs in the string's own buffer, so Dir can only be set
    // afterwards.
    ASSERT_NE(mkdtemp(Templ.data()), nullptr);
    Dir = Templ;
  }
  void TearDown() override {
    if (Socket >= 0) ::close(Socket);
    // Links are removed, not followed, so /dev/zero itself is left alone.
    fs::remove_all(Dir);
  }
  std::string Write(const std::string &Name, const std::string &Bytes) {
    const fs::path P = Dir / Name;
    // The stream is a temporary, so the file is written out and closed before its path is
    // returned.
    std::ofstream(P, std::ios::binary) << Bytes;
    return P.string();
  }
  fs::path Dir;
  // -1 means that none is open. It is a member so that TearDown closes the socket even when an
  // ASSERT ends the test early.
  int Socket = -1;
};

TEST_F(FileRead, WhatIsNoRegularFileOrTooLargeIsRefusedByNameAndKind) {
  fs::create_directory(Dir / "folder");
  ASSERT_EQ(mkfifo((Dir / "fifo").c_str(), 0600), 0);
  Socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  const std::string SocketPath = (Dir / "socket").string();
  // Strictly less, which leaves one of the zeros set above to end the path.
  ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
  SocketPath.copy(Address.sun_path, SocketPath.size());
  ASSERT_EQ(::bind(Socket, reinterpret_cast<sockaddr *>(&Address), sizeof Address), 0);
  const std::string Over = Write("over", "");
  // One byte more than the limit this file is read with below.
  fs::resize_file(Over, (int64_t{4} << 30) + 1); // sparse: nothing of it is read
  ASSERT_EQ(::symlink("/dev/zero", (Dir / "zero").c_str()), 0);
  const struct {
    std::string File;
    int64_t Max;
    const char *Why;
  } Cases[] = {
      {(Dir / "folder").string(), 1 << 20, "it is a folder"},
      {(Dir / "fifo").string(), 1 << 20, "it is a named pipe (FIFO)"}, // with no writer: no wait
      {"/dev/zero", 1 << 20, "it is a device"},
      {(Dir / "zero").string(), 1 << 20, "it is a device"}, // what a link names is what counts
      {SocketPath, 1 << 20, "it is a socket"},
      {(Dir / "missing").string(), 1 << 20, "No such file or directory"},
      {"", 1 << 20, "No such file or directory"},
      {Over, int64_t{4} << 30, "it is larger than 4096 MiB"},
      {Write("ten", "0123456789"), 9, "it is larger than 9 bytes"},
  };
  for (const auto &C : Cases)
    EXPECT_EQ(ErrorOf<EFOpenError>([&] { ReadFileBytes(C.File, C.Max); }),
              "Cannot open file \"" + C.File + "\": " + C.Why);
}

TEST_F(FileRead, AFileIsReadWholeUpToItsLimitWhateverSizeItClaims) {
  EXPECT_EQ(ReadFileBytes(Write("empty", ""), 0), "");
  const std::string Full(70000, 'k');
  // A file exactly as long as its limit is still accepted, as is the empty one with a limit of 0.
  EXPECT_EQ(ReadFileBytes(Write("full", Full), 70000), Full);
  // Files of the system claim no size: they are read to their end, and refused once past the
  // limit all the same.
  const std::string Status = ReadFileBytes("/proc/self/status", 1 << 20);
  // Searching backwards from 0 finds the prefix at the start or not at all.
  EXPECT_EQ(Status.rfind("Name:", 0), 0u) << Status;
  EXPECT_EQ(ErrorOf<EFOpenError>([] { ReadFileBytes("/proc/self/status", 16); }),
            "Cannot open file \"/proc/self/status\": it is larger than 16 bytes");
}

TEST_F(FileRead, AMemoryStreamLoadsThroughItAndKeepsItsBytesWhenRefused) {
  TMemoryStream S;
  S.LoadFromFile(Write("form", "abc"));
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(S.Memory()), 3), "abc");
  EXPECT_EQ(S.Size(), 3);
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { S.LoadFromFile(Dir.string()); }),
            "Cannot open file \"" + Dir.string() + "\": it is a folder");
  EXPECT_EQ(ErrorOf<EFOpenError>([&] { S.LoadFromFile(Write("four", "abcd"), 3); }),
            "Cannot open file \"" + (Dir / "four").string() + "\": it is larger than 3 bytes");
  // Still the 3 bytes of "abc": neither refusal changed the stream.
  EXPECT_EQ(S.Size(), 3);
}

TEST(SizeText, WholeUnitsOnly) {
  // A larger unit is used only when it divides evenly: 1 MiB and 1024 bytes make 1025 KiB, while
  // 1536 is one and a half KiB and stays in bytes. Zero is given in bytes too.
  const struct {
    int64_t Bytes;
    const char *Text;
  } Cases[] = {{int64_t{64} << 20, "64 MiB"},  {12 << 10, "12 KiB"}, {1536, "1536 bytes"},
               {(1 << 20) + 1024, "1025 KiB"}, {1, "1 byte"},        {0, "0 bytes"}};
  for (const auto &C : Cases) EXPECT_EQ(SizeText(C.Bytes), C.Text) << C.Bytes;
}

} // namespace
