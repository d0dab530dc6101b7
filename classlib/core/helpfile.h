// The application help file: topics by context number, read from our own line-based text
// format (docs/help-file-format.md). No window code here; the viewer lives in the backend.
#pragma once

#include <kiv/core/export.h>
#include <kiv/core/sysutils.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// A help file that cannot be read. Line() is the 1-based line at fault, 0 when the fault is
// not tied to one line (an unreadable file, a file without topics).
class KIV_CORE_API EHelpFileError : public Exception {
public:
  //@{
  // The message, and the line at fault.
  EHelpFileError(std::string Msg, int Line) : Exception(std::move(Msg)), FLine(Line) {}
  int Line() const { return FLine; }
  //@}

private:
  int FLine;
};

// A run of body text with one look. Link is the context number it leads to, 0 for none.
struct KIV_CORE_API THelpSpan {
  // The text.
  std::string Text;
  //@{
  // The run's look.
  bool Bold = false;
  bool Italic = false;
  //@}
  // The context number the run links to; 0 for none.
  int32_t Link = 0;
};

// A block of a topic body: a paragraph, or a bullet item.
enum class KIV_CORE_API THelpBlockKind { Paragraph, Bullet };

// One paragraph or one bullet item of a topic body.
struct KIV_CORE_API THelpBlock {
  // Paragraph or bullet item.
  THelpBlockKind Kind = THelpBlockKind::Paragraph;
  // Its runs of text, in order.
  std::vector<THelpSpan> Spans;
  int Line = 0; // where it starts in the file
};

// One topic of a help file: its context number, title and body.
struct KIV_CORE_API THelpTopic {
  // The topic's context number, which help entries and links name.
  int32_t Context = 0;
  // Its title.
  std::string Title;
  // Its body's paragraphs and bullet items.
  std::vector<THelpBlock> Body;
  int Line = 0; // the line of its `@topic`
  // Context numbers this topic links to, in order of appearance, each once.
  std::vector<int32_t> Links() const;
  // The body as plain text, blocks separated by blank lines (bullets begin with "- ").
  std::string PlainText() const;
};

// A help file: topics by context number, read from the help file format's text.
class KIV_CORE_API THelpFile {
public:
  // Context numbers are 1 .. MaxContext, so that they fit a help entry's signed 32-bit id.
  static constexpr int32_t MaxContext = 2147483647;
  // Larger files are refused rather than read into memory.
  static constexpr int64_t MaxFileSize = int64_t{16} << 20;

  // Both replace the whole content, or leave it untouched and throw: EFOpenError or EReadError
  // when the file cannot be read (ReadFileBytes, fileread.h: a regular file of at most
  // MaxFileSize), EHelpFileError when its text is not a valid help file.
  void LoadFromFile(const std::string &Path);
  // SourceName, when given, begins every error message ("kivhelpp.hlp, line 3: ...").
  void LoadFromString(std::string_view Text, std::string_view SourceName = {});

  // Whether the file has no topics (nothing read yet).
  bool Empty() const { return FTopics.empty(); }
  // The `@title` of the file, empty when it has none.
  const std::string &Title() const { return FTitle; }
  // The topics, in the file's order.
  const std::vector<THelpTopic> &Topics() const { return FTopics; }
  // nullptr when no topic has that context number.
  const THelpTopic *FindTopic(int64_t Context) const;
  // The topic named by `@contents`, else the first topic; 0 while the file is empty.
  int32_t ContentsContext() const { return FContents; }
  // The contents topic; nullptr while the file is empty.
  const THelpTopic *ContentsTopic() const { return FindTopic(FContents); }

private:
  std::string FTitle;
  std::vector<THelpTopic> FTopics;
  std::map<int32_t, std::size_t> FIndex; // context number -> index into FTopics
  int32_t FContents = 0;
};

} // namespace kiv
