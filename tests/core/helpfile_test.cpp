/*
 * Pins down how THelpFile turns marked-up help text into topics, blocks and styled spans, and how
 * it refuses bad text. Small inline texts go through LoadFromString, and the parsed result is
 * compared through Describe, PlainText and Links or, for refusals, through the line and message of
 * EHelpFileError. Files on disk go through LoadFromFile, which adds EFOpenError for what cannot be
 * opened or is too large. The last two tests use the shipped help file, first as it stands and
 * then cut short or with bytes overwritten. Each test builds its own THelpFile, so no parsed state
 * passes between them.
 */
#include <kiv/core/helpfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "kivtest.h"

using namespace kiv;

namespace {

const std::string ShippedFile = std::string(KIV_SOURCE_DIR) + "/resources/kivhelpp.hlp";

// Binary mode keeps CR LF and stray bytes exactly as stored. A file that cannot be opened gives an
// empty string, so the caller has to check for that.
std::string ReadAll(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// A spans summary that shows look and link at a glance: plain|*bold*|_italic_|[link->N].
std::string Describe(const THelpBlock &Block) {
  std::string Out;
  for (const auto &Span : Block.Spans) {
    if (!Out.empty()) Out += '|';
    std::string Text = Span.Text;
    // The order of these three wrappings fixes the notation: link innermost, then italic, then
    // bold. Text that is both bold and italic therefore reads *_both_*, never _*both*_.
    if (Span.Link != 0) Text = "[" + Text + "->" + std::to_string(Span.Link) + "]";
    if (Span.Italic) Text = "_" + Text + "_";
    if (Span.Bold) Text = "*" + Text + "*";
    Out += Text;
  }
  return Out;
}

TEST(HelpFile, ReadsTopicsParagraphsBulletsEmphasisAndLinks) {
  const std::string Text = "\xEF\xBB\xBF# comment\r\n"
                           "@title  Demo\tHelp \r\n"
                           "@contents 7\r\n"
                           "\r\n"
                           "@topic 3 First  topic\r\n"
                           "  One *bold* and _italic_   words\r\n"
                           "# a comment inside a paragraph does not end it\r\n"
                           "joined, \\*not bold\\* C:\\dir [to seven](7).\r\n"
                           "\r\n"
                           "- item *one\r\n"
                           "  still* one\r\n"
                           "- item [two](3)\r\n"
                           "\r\n"
                           "\\- plain \\@ line\r\n"
                           "@topic 7 Contents\r\n"
                           "*_both_* [back \\] *x*](3)";
  THelpFile File;
  File.LoadFromString(Text);
  EXPECT_EQ(File.Title(), "Demo Help");
  ASSERT_EQ(File.Topics().size(), 2u);
  EXPECT_EQ(File.ContentsContext(), 7);
  ASSERT_NE(File.ContentsTopic(), nullptr);
  EXPECT_EQ(File.ContentsTopic()->Title, "Contents");

  const THelpTopic *First = File.FindTopic(3);
  ASSERT_NE(First, nullptr);
  // A topic title keeps its inner double space, unlike the body text below, where runs of blanks
  // shrink to one.
  EXPECT_EQ(First->Title, "First  topic");
  EXPECT_EQ(First->Line, 5);
  ASSERT_EQ(First->Body.size(), 4u);
  EXPECT_EQ(First->Body[0].Kind, THelpBlockKind::Paragraph);
  EXPECT_EQ(First->Body[0].Line, 6);
  // Three source lines become one paragraph: the line break turns into a space and the comment
  // line between them vanishes. The backslash in C:\dir stays because it stands before a letter,
  // while \* gives a plain asterisk.
  EXPECT_EQ(Describe(First->Body[0]),
            "One |*bold*| and |_italic_| words joined, *not bold* C:\\dir |[to seven->7]|.");
  EXPECT_EQ(First->Body[1].Kind, THelpBlockKind::Bullet);
  // Emphasis may run over a line end inside one block. The indented line continues the bullet, and
  // the next "- " starts a new one without a blank line between.
  EXPECT_EQ(Describe(First->Body[1]), "item |*one still*| one");
  EXPECT_EQ(First->Body[2].Kind, THelpBlockKind::Bullet);
  EXPECT_EQ(Describe(First->Body[2]), "item |[two->3]");
  EXPECT_EQ(First->Body[3].Kind, THelpBlockKind::Paragraph);
  // An escaped dash at the start of a line makes a paragraph, not a bullet.
  EXPECT_EQ(Describe(First->Body[3]), "- plain @ line");
  // Links come in the order they appear in the body: 7 from the paragraph, then 3 from the second
  // bullet.
  EXPECT_EQ(First->Links(), (std::vector<int32_t>{7, 3}));

  const THelpTopic *Contents = File.FindTopic(7);
  ASSERT_NE(Contents, nullptr);
  // Inside a link's text, asterisks are ordinary characters and \] does not end the text.
  EXPECT_EQ(Describe(Contents->Body[0]), "*_both_*| |[back ] *x*->3]");
  EXPECT_EQ(Contents->PlainText(), "both back ] *x*");
  EXPECT_EQ(First->PlainText(), "One bold and italic words joined, *not bold* C:\\dir to seven."
                                "\n\n- item one still one\n\n- item two\n\n- plain @ line");
}

TEST(HelpFile, FindTopicRejectsNumbersNoTopicHas) {
  THelpFile File;
  EXPECT_EQ(File.FindTopic(1), nullptr);
  EXPECT_EQ(File.ContentsTopic(), nullptr);
  File.LoadFromString("@topic 5 Only\nText\n");
  EXPECT_EQ(File.ContentsContext(), 5); // the first topic without @contents
  // 4294967301 is 2^32 + 5: cut to 32 bits it would become 5 and wrongly find the topic, so the
  // lookup must compare the full 64-bit value.
  for (int64_t Context : {0LL, 4LL, 6LL, -5LL, 4294967301LL})
    EXPECT_EQ(File.FindTopic(Context), nullptr);
  EXPECT_NE(File.FindTopic(5), nullptr);
  // The largest context number allowed, on a topic with no body, which is valid too.
  File.LoadFromString("@topic 2147483647 Top\n");
  EXPECT_NE(File.FindTopic(2147483647), nullptr);
  EXPECT_TRUE(File.FindTopic(2147483647)->Body.empty());
}

struct TBadCase {
  // A view, not a C string, so that the case with an embedded NUL keeps the bytes after it.
  std::string_view Text;
  int Line;
  const char *Says;
};

TEST(HelpFile, MalformedInputNamesTheLine) {
  using namespace std::literals;
  // An error found late still names the line where its cause stands: unclosed bold is reported
  // where the '*' opened, not where the paragraph ended, and a link to a missing topic at the
  // link. A repeated number is reported at the second use, with the first use's line in the
  // message.
  const TBadCase Cases[] = {
      {"", 0, "no topics"},
      {"# only a comment\n@title T\n", 0, "no topics"},
      {"\nsome text\n@topic 1 T\n", 2, "text before the first topic"},
      {"@topic 1 T\n@title Late\n", 2, "@title belongs before the first @topic"},
      {"@contents 1\n@contents 1\n@topic 1 T\n", 2, "contents topic already"},
      {"@title A\n@title B\n@topic 1 T\n", 2, "@title already"},
      {"@title\n@topic 1 T\n", 1, "@title needs a value"},
      {"@contents 2\n@topic 1 T\n", 1, "@contents names context number 2, which no topic has"},
      {"@topic 1 T\n@topics 2 U\n", 2, "unknown directive \"@topics\""},
      {"@topic\n", 1, "needs a context number and a title"},
      {"@topic 4\n", 1, "needs a context number and a title"},
      {"@topic x1 T\n", 1, "not \"x1\""},
      {"@topic 0 T\n", 1, "from 1 to 2147483647"},
      {"@topic -3 T\n", 1, "not \"-3\""},
      {"@topic 2147483648 T\n", 1, "from 1 to 2147483647"},
      {"@topic 99999999999999999999 T\n", 1, "from 1 to 2147483647"},
      {"@topic 1 T\n\n@topic 2 U\n@topic 1 V\n", 4, "already used by the topic on line 1"},
      {"@topic 1 T\nsee [two](2)\n", 2, "context number 2, which no topic has"},
      {"@topic 1 T\nsee [one] (1)\n", 2, "a link is written [text](context number)"},
      {"@topic 1 T\nsee [one\n](1)\n", 2, "on one line"},
      {"@topic 1 T\nsee [one](1\n", 2, "a link is written"},
      {"@topic 1 T\nsee [ ](1)\n", 2, "needs a text"},
      {"@topic 1 T\nsee [one](x)\n", 2, "not \"x\""},
      {"@topic 1 T\nA *bold\nstill open\n\nnext\n", 2, "bold text opened with '*' is not closed"},
      {"@topic 1 T\nan _italic\n@topic 2 U\n", 2, "italic text opened with '_'"},
      {"@topic 1 T\nbad \x01 byte\n", 2, "control character 0x01 in column 5"},
      {"@topic 1 T\nlone \r here\n", 2, "control character 0x0D"},
      {"@topic 1 T\nnul \0 here\n"sv, 2, "control character 0x00"},
      {"@topic 1 T\n\xFF\n", 2, "not valid UTF-8 (byte 0xFF in column 1)"},
      {"@topic 1 T\nab\xC3\n", 2, "byte 0xC3 in column 3"},     // cut short
      {"@topic 1 T\n\xC0\xAF\n", 2, "not valid UTF-8"},         // overlong
      {"@topic 1 T\n\xED\xA0\x80\n", 2, "not valid UTF-8"},     // surrogate
      {"@topic 1 T\n\xF4\x90\x80\x80\n", 2, "not valid UTF-8"}, // past U+10FFFF
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::string(Case.Text));
    THelpFile File;
    try {
      File.LoadFromString(Case.Text, "x.hlp");
      ADD_FAILURE() << "no error";
    } catch (const EHelpFileError &E) {
      EXPECT_EQ(E.Line(), Case.Line);
      EXPECT_NE(E.Message().find(Case.Says), std::string::npos) << E.Message();
      const std::string Where =
          Case.Line > 0 ? "x.hlp, line " + std::to_string(Case.Line) + ": " : "x.hlp: ";
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(E.Message().rfind(Where, 0), 0u) << E.Message();
    }
  }
}

TEST(HelpFile, AFailedLoadKeepsThePreviousContent) {
  THelpFile File;
  File.LoadFromString("@title Old\n@topic 1 T\n");
  // The new title and topic 2 are well formed and only the link to topic 3 fails, so this shows
  // that nothing read before the error replaces the old content.
  EXPECT_THROW(File.LoadFromString("@title New\n@topic 2 U\n[x](3)\n"), EHelpFileError);
  EXPECT_EQ(File.Title(), "Old");
  EXPECT_NE(File.FindTopic(1), nullptr);
  EXPECT_EQ(File.FindTopic(2), nullptr);
  // Without a source name the message starts with the line.
  try {
    File.LoadFromString("@topic 1 T\n@topic 1 T\n");
    ADD_FAILURE() << "no error";
  } catch (const EHelpFileError &E) {
    EXPECT_EQ(E.Message(), "line 2: context number 1 is already used by the topic on line 1");
  }
}

TEST(HelpFile, LoadFromFileReadsOrReportsTheFile) {
  const auto Dir = std::filesystem::temp_directory_path() / "kiv_helpfile_test";
  std::filesystem::create_directories(Dir);
  const std::string Good = (Dir / "good.hlp").string(), Bad = (Dir / "bad.hlp").string();
  // The unnamed stream closes at the end of the statement, so the text is on disk before it is
  // loaded.
  std::ofstream(Good) << "@topic 12 Twelve\nHello\n";
  std::ofstream(Bad) << "@topic 12 Twelve\n@topic 12 Again\n";

  THelpFile File;
  File.LoadFromFile(Good);
  ASSERT_NE(File.FindTopic(12), nullptr);
  EXPECT_EQ(File.FindTopic(12)->PlainText(), "Hello");
  try {
    File.LoadFromFile(Bad);
    ADD_FAILURE() << "no error";
  } catch (const EHelpFileError &E) {
    EXPECT_EQ(E.Message().rfind(Bad + ", line 2: ", 0), 0u) << E.Message();
  }
  EXPECT_THROW(File.LoadFromFile((Dir / "missing.hlp").string()), EFOpenError);
  EXPECT_THROW(File.LoadFromFile(Dir.string()), EFOpenError); // a folder is no file
  EXPECT_THROW(File.LoadFromFile(""), EFOpenError);
  const std::string Over = (Dir / "over.hlp").string();
  std::ofstream(Over) << "@topic 1 One\n";
  // Growing the file fills it with NUL bytes, which the parser would refuse with EHelpFileError.
  // Getting EFOpenError instead shows that the size is checked before the content.
  std::filesystem::resize_file(Over, THelpFile::MaxFileSize + 1);
  EXPECT_EQ(kivtest::ErrorOf<EFOpenError>([&] { File.LoadFromFile(Over); }),
            "Cannot open file \"" + Over + "\": it is larger than 16 MiB");
  // Topic 12 from the good file has outlived each failed load above.
  EXPECT_NE(File.FindTopic(12), nullptr);
  std::filesystem::remove_all(Dir);
}

TEST(HelpFile, ShippedFileHasTheTopicsTheProgramAsksFor) {
  THelpFile File;
  ASSERT_NO_THROW(File.LoadFromFile(ShippedFile));
  EXPECT_NE(File.Title().find("TKivHelp"), std::string::npos);
  const THelpTopic *Contents = File.ContentsTopic();
  ASSERT_NE(Contents, nullptr);
  // Both contexts need a topic with some text, and the contents topic must link to each directly.
  for (int32_t Context : {1, 9999}) {
    SCOPED_TRACE(Context);
    const THelpTopic *Topic = File.FindTopic(Context);
    ASSERT_NE(Topic, nullptr);
    EXPECT_FALSE(Topic->Body.empty());
    const auto Links = Contents->Links();
    EXPECT_NE(std::find(Links.begin(), Links.end(), Context), Links.end());
  }
  // The topic behind the hotspot line explains it in the program's own words.
  const std::string About = File.FindTopic(1)->PlainText();
  // The search runs on plain text, so emphasis marks or a line break in the source cannot split a
  // phrase.
  for (const char *Words :
       {"Click here or press F1 for more...", "What's This?", "F1", "question mark", "context id"})
    EXPECT_NE(About.find(Words), std::string::npos) << Words;
}

// Damaged copies of a real file either load or give the help file's error; none crashes.
TEST(HelpFile, DamagedInputNeverEscapesAsAnotherFault) {
  const std::string Text = ReadAll(ShippedFile);
  // Must stop the test here, since the random positions below are taken modulo the text's size.
  ASSERT_FALSE(Text.empty());
  // A load that succeeds must leave a contents topic. Only EHelpFileError is caught, so any other
  // exception leaves the lambda and fails the test.
  auto TryLoad = [](std::string_view Input) {
    THelpFile File;
    try {
      File.LoadFromString(Input);
      EXPECT_NE(File.ContentsTopic(), nullptr);
    } catch (const EHelpFileError &) {}
  };
  // Steps of 7 cut the text at varied places, also in the middle of words and marks, starting with
  // the empty text.
  for (std::size_t Len = 0; Len <= Text.size(); Len += 7)
    TryLoad(std::string_view(Text).substr(0, Len));
  // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
  std::mt19937 Random(4711);
  // The literal is split before the 0 because \xFF0 would be read as a single, too large hex
  // escape.
  const char Marks[] = "*_[]()\\@#-\n \xC3\xFF"
                       "0";
  for (int Round = 0; Round < 400; ++Round) {
    std::string Copy = Text;
    // Overwrites up to three bytes without changing the length. The "- 1" leaves out the literal's
    // terminating NUL.
    for (int K = 0; K < 3; ++K) Copy[Random() % Copy.size()] = Marks[Random() % (sizeof Marks - 1)];
    TryLoad(Copy);
  }
}

} // namespace
