// Real-world text form descriptions (../shared/corpus/forms beside the project: forty files from
// public projects, kept out of the project itself): every one converts to the binary form and
// back to text with every value, flag and position as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formtest.h"

using namespace kivtest;

namespace {

TEST(Corpus, EveryDescriptionConvertsBothWaysWithEveryValueKept) {
  const std::filesystem::path Dir =
      std::filesystem::path(KIV_SOURCE_DIR) / ".." / "shared" / "corpus" / "forms";
  if (!std::filesystem::is_directory(Dir)) GTEST_SKIP() << Dir << " is not there";
  int Files = 0;
  for (const auto &Entry : std::filesystem::directory_iterator(Dir)) {
    std::string Ext = Entry.path().extension().string();
    if (Ext != ".dfm" && Ext != ".lfm") continue;
    ++Files;
    SCOPED_TRACE(Entry.path().filename().string());
    std::ifstream In(Entry.path(), std::ios::binary);
    std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
    std::string Binary, Back, Again;
    ASSERT_EQ(ErrorOf<Exception>([&] { Binary = TextToBinary(Text); }), "no error");
    ASSERT_EQ(ErrorOf<Exception>([&] { Back = BinaryToText(Binary); }), "no error");
    ASSERT_EQ(ErrorOf<Exception>([&] { Again = TextToBinary(Back); }), "no error");
    // Value by value: the text written back wraps long strings its own way.
    std::vector<std::string> Values = DescriptionValues(Binary);
    EXPECT_EQ(DescriptionValues(Again), Values);
    EXPECT_GT(Values.size(), 1u);
    EXPECT_EQ(BinaryToText(Again), Back);
  }
  EXPECT_GT(Files, 0);
  std::cout << Files << " descriptions converted both ways\n";
}

} // namespace
