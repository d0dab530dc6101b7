// Replacing a file's bytes: whole or not at all, through symbolic links, with its permissions,
// and failures named with nothing left beside the file.
#include <kiv/core/filereplace.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

using namespace kiv;
namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder under the system's temporary one, named by the process id so that
// test processes running side by side do not share it. It starts with one entry, the empty folder
// real, and the entry counts in the tests build on that.
class ReplaceFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("kiv-replace-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir / "real");
  }
  void TearDown() override { fs::remove_all(Dir); }
  static std::string Read(const fs::path &P) {
    // A file that cannot be opened also reads as an empty string, so an expected "" needs another
    // check that the file is there.
    std::ifstream In(P, std::ios::binary);
    std::stringstream S;
    S << In.rdbuf();
    return S.str();
  }
  static void Write(const fs::path &P, const std::string &Bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a test goes on to replace it.
    std::ofstream(P, std::ios::binary) << Bytes;
  }
  static mode_t Mode(const fs::path &P) {
    struct stat St {};
    ::stat(P.c_str(), &St);
    return St.st_mode & 07777;
  }
  // Nothing but the named entries in the folder (no temporary file left).
  int Entries(const fs::path &D) const {
    return static_cast<int>(std::distance(fs::directory_iterator(D), fs::directory_iterator()));
  }
  fs::path Dir;
};

TEST_F(ReplaceFileTest, AFileKeepsItsPermissionsAndANewOneGetsANewFilesOnes) {
  const fs::path Old = Dir / "real" / "old.kfm";
  Write(Old, "before");
  ::chmod(Old.c_str(), 0640);
  ReplaceFile(Old.string(), "after");
  EXPECT_EQ(Read(Old), "after");
  EXPECT_EQ(Mode(Old), 0640u);
  // The mask belongs to the whole process, so it is fixed just for this call and then put back:
  // 0666 without 022 is 0644.
  const mode_t Mask = ::umask(022);
  const fs::path New = Dir / "real" / "new.kfm";
  ReplaceFile(New.string(), "");
  ::umask(Mask);
  EXPECT_EQ(Read(New), "");
  EXPECT_EQ(Mode(New), 0644u);
  EXPECT_EQ(Entries(Dir / "real"), 2);
}

TEST_F(ReplaceFileTest, ALinkStaysALinkAndTheFileItNamesAtTheEndOfItsChainChanges) {
  const fs::path Target = Dir / "real" / "form.kfm";
  Write(Target, "before");
  // A relative link is resolved from the folder that holds the link, here Dir, not from the
  // current folder.
  fs::create_symlink("real/form.kfm", Dir / "first.kfm");               // relative, another folder
  fs::create_symlink((Dir / "first.kfm").string(), Dir / "second.kfm"); // absolute, to a link
  ReplaceFile((Dir / "second.kfm").string(), "after");
  EXPECT_TRUE(fs::is_symlink(Dir / "second.kfm"));
  EXPECT_TRUE(fs::is_symlink(Dir / "first.kfm"));
  EXPECT_EQ(Read(Target), "after");
  EXPECT_EQ(Entries(Dir / "real"), 1);
  // The folder real and the two links; a temporary file left beside either link would make it
  // four.
  EXPECT_EQ(Entries(Dir), 3);
  // A link to no file yet makes the file it names.
  fs::create_symlink("real/made.kfm", Dir / "dangling.kfm");
  ReplaceFile((Dir / "dangling.kfm").string(), "made");
  EXPECT_TRUE(fs::is_symlink(Dir / "dangling.kfm"));
  EXPECT_EQ(Read(Dir / "real" / "made.kfm"), "made");
}

TEST_F(ReplaceFileTest, AFailureSaysWhatFailedAndLeavesNothingBeside) {
  const struct {
    const char *What;
    fs::path Path;
    EReplaceFile::TStep Step;
    std::string Message;
  } Cases[] = {
      {"no folder to write in", Dir / "none" / "out.kfm", EReplaceFile::TStep::MakeTemporary,
       "Cannot create a temporary file beside it: No such file or directory"},
      {"a folder in the file's place", Dir / "real", EReplaceFile::TStep::Replace,
       "Cannot replace " + (Dir / "real").string() + ": Is a directory"},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.What);
    try {
      ReplaceFile(C.Path.string(), "bytes");
      ADD_FAILURE() << "no error";
    } catch (const EReplaceFile &E) {
      EXPECT_EQ(E.Step(), C.Step);
      EXPECT_EQ(E.Message(), C.Message);
    }
    // The cases share one folder, so the counts are checked after each: still just real, with
    // nothing in it.
    EXPECT_EQ(Entries(Dir), 1);
    EXPECT_EQ(Entries(Dir / "real"), 0);
  }
}

} // namespace
