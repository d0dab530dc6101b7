/*
 * Turns the text of a help file into topics, each a list of blocks made of styled or linked spans,
 * and looks topics up by context number. The parser takes one line at a time: it checks the bytes,
 * then obeys a directive or adds the text to the open block. A block is turned into spans only
 * when something ends it, and link targets are checked after the last line, since a link may lead
 * forward. The loader parses into locals and replaces its content only once all of that has
 * succeeded.
 */
#include <kiv/core/helpfile.h>

#include <kiv/core/fileread.h>

#include <set>
#include <utility>

namespace kiv {

namespace {

constexpr std::string_view Blanks = " \t";

std::string_view Trim(std::string_view S) {
  const auto First = S.find_first_not_of(Blanks);
  if (First == std::string_view::npos) return {};
  const auto Last = S.find_last_not_of(Blanks);
  return S.substr(First, Last - First + 1);
}

// The characters that a backslash makes plain. Before anything else the backslash is itself text,
// so "C:\dir" keeps it.
bool IsAsciiPunct(char C) {
  const auto U = static_cast<unsigned char>(C);
  return (U >= 0x21 && U <= 0x2F) || (U >= 0x3A && U <= 0x40) || (U >= 0x5B && U <= 0x60) ||
         (U >= 0x7B && U <= 0x7E);
}

std::string Hex(unsigned char C) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  return std::string("0x") + Digits[C >> 4] + Digits[C & 15];
}

// Reads one help file. Every fault throws EHelpFileError naming the line; nothing is kept of a
// file that fails.
class THelpParser {
public:
  // Both views must outlive the parser, which copies neither.
  THelpParser(std::string_view Text, std::string_view Source) : FText(Text), FSource(Source) {}

  // Meant for one run per parser, as it moves the collected members out. The output arguments are
  // written only after every check has passed.
  void Run(std::string &Title, std::vector<THelpTopic> &Topics, int32_t &Contents) {
    // Without this, a "#" or "@" on the first line would not be in its first column and would be
    // read as text.
    if (FText.substr(0, 3) == "\xEF\xBB\xBF") FText.remove_prefix(3);
    std::size_t Pos = 0;
    int LineNo = 0;
    // With "<=", a text that is empty or ends in a line break still yields a last, empty line; the
    // break below ends the loop there.
    while (Pos <= FText.size()) {
      auto End = FText.find('\n', Pos);
      if (End == std::string_view::npos) End = FText.size();
      std::string_view Raw = FText.substr(Pos, End - Pos);
      ++LineNo;
      if (!Raw.empty() && Raw.back() == '\r') Raw.remove_suffix(1);
      const std::string Line = CheckedLine(Raw, LineNo);
      HandleLine(Line, LineNo);
      if (End == FText.size()) break;
      Pos = End + 1;
    }
    // The end of the text closes the last block, which may have no blank line after it.
    EndBlock();
    if (FTopics.empty())
      Fail(0, "the file holds no topics (a topic begins with a line \"@topic\")");
    CheckTargets();
    Title = std::move(FTitle);
    Topics = std::move(FTopics);
    // FTopics has been moved from by now, so the first topic is taken from Topics.
    Contents = FContents != 0 ? FContents : Topics.front().Context;
  }

private:
  struct TPending {
    int32_t Context;
    int Line;
  };

  std::string_view FText;
  std::string_view FSource;
  std::string FTitle;
  bool FHasTitle = false;
  int32_t FContents = 0;
  // Also tells whether @contents was seen: lines count from 1, so 0 means it was not.
  int FContentsLine = 0;
  std::vector<THelpTopic> FTopics;
  std::map<int32_t, int> FTopicLines; // context -> line of its @topic
  std::vector<TPending> FLinks;       // every link, checked once all topics are known
  // Copies with their line numbers, because the checked line they come from lives for one step of
  // Run's loop.
  std::vector<std::pair<int, std::string>> FBlockLines; // the lines of the open block
  // The kind of the open block. EndBlock sets it back to Paragraph, so a bullet must set it after
  // calling EndBlock, not before.
  THelpBlockKind FBlockKind = THelpBlockKind::Paragraph;

  [[noreturn]] void Fail(int Line, const std::string &Msg) const {
    std::string Where(FSource);
    if (Line > 0) {
      if (!Where.empty()) Where += ", ";
      Where += "line " + std::to_string(Line);
    }
    throw EHelpFileError(Where.empty() ? Msg : Where + ": " + Msg, Line);
  }

  // The line with tabs as blanks, once it is known to be UTF-8 without control characters.
  std::string CheckedLine(std::string_view Raw, int LineNo) const {
    std::string Out;
    Out.reserve(Raw.size());
    for (std::size_t I = 0; I < Raw.size();) {
      const auto C = static_cast<unsigned char>(Raw[I]);
      // Columns count bytes from 1, not characters.
      auto Column = [I] { return " in column " + std::to_string(I + 1); };
      if (C < 0x80) {
        if (C == '\t') {
          Out += ' ';
        } else if (C < 0x20 || C == 0x7F) {
          Fail(LineNo, "control character " + Hex(C) + Column());
        } else {
          Out += static_cast<char>(C);
        }
        ++I;
        continue;
      }
      // Lead byte: length and the smallest code point it may encode (no overlong forms).
      std::size_t Len = 0;
      char32_t Code = 0, Min = 0;
      if (C >= 0xC2 && C <= 0xDF)
        Len = 2, Code = C & 0x1F, Min = 0x80;
      else if (C >= 0xE0 && C <= 0xEF)
        Len = 3, Code = C & 0x0F, Min = 0x800;
      else if (C >= 0xF0 && C <= 0xF4)
        Len = 4, Code = C & 0x07, Min = 0x10000;
      // A byte that cannot lead a sequence leaves Len at 0 and fails here, as does a sequence cut
      // off by the end of the line.
      bool Ok = Len != 0 && I + Len <= Raw.size();
      for (std::size_t K = 1; Ok && K < Len; ++K) {
        const auto Next = static_cast<unsigned char>(Raw[I + K]);
        Ok = (Next & 0xC0) == 0x80;
        // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
        Code = (Code << 6) | (Next & 0x3F);
      }
      // Refuses overlong forms (E0 80 80 gives 0, below 0x800), surrogates and values past the
      // last code point.
      Ok = Ok && Code >= Min && Code <= 0x10FFFF && !(Code >= 0xD800 && Code <= 0xDFFF);
      if (!Ok) Fail(LineNo, "the text is not valid UTF-8 (byte " + Hex(C) + Column() + ")");
      Out.append(Raw.substr(I, Len));
      I += Len;
    }
    return Out;
  }

  int32_t ParseContext(std::string_view Word, int LineNo) const {
    const std::string Msg = "a context number is a whole number from 1 to " +
                            std::to_string(THelpFile::MaxContext) + ", not \"" + std::string(Word) +
                            "\"";
    // Ten digits are enough for MaxContext and cannot overflow the 64-bit sum; 2147483648 gets
    // through here and is refused by the range test.
    if (Word.empty() || Word.size() > 10 || Word.find_first_not_of("0123456789") != Word.npos)
      Fail(LineNo, Msg);
    int64_t Value = 0;
    for (char D : Word) Value = Value * 10 + (D - '0');
    if (Value < 1 || Value > THelpFile::MaxContext) Fail(LineNo, Msg);
    return static_cast<int32_t>(Value);
  }

  void HandleLine(const std::string &Line, int LineNo) {
    // A comment line leaves the open block open, so the lines before and after it join into one
    // paragraph. Only the first column counts: an indented "#" or "@" is text.
    if (!Line.empty() && Line[0] == '#') return;
    if (!Line.empty() && Line[0] == '@') return HandleDirective(Line, LineNo);
    const std::string_view Text = Trim(Line);
    if (FTopics.empty()) {
      if (!Text.empty())
        Fail(LineNo, "text before the first topic (a topic begins with a line \"@topic\")");
      return;
    }
    if (Text.empty()) return EndBlock();
    // The dash needs a blank after it or nothing at all, so "-5" is ordinary text.
    if (Text == "-" || Text.substr(0, 2) == "- ") {
      EndBlock();
      FBlockKind = THelpBlockKind::Bullet;
      FBlockLines.emplace_back(LineNo, std::string(Trim(Text.substr(1))));
      return;
    }
    // Continues whatever block is open, a bullet included, or opens a paragraph.
    FBlockLines.emplace_back(LineNo, std::string(Text));
  }

  void HandleDirective(std::string_view Line, int LineNo) {
    // CheckedLine has turned tabs into blanks, so a blank is the one separator to look for.
    // "@topic 12 Setup" splits into "topic" and "12 Setup".
    const auto NameEnd = Line.find(' ');
    const std::string_view Name = Line.substr(1, NameEnd == Line.npos ? Line.npos : NameEnd - 1);
    const std::string_view Rest =
        NameEnd == Line.npos ? std::string_view{} : Trim(Line.substr(NameEnd));
    if (Name == "topic") {
      // Must come before the new topic is added, because EndBlock appends to the last topic.
      EndBlock();
      const auto WordEnd = Rest.find(' ');
      // Rest is trimmed, so a blank inside it means that a title follows the number.
      if (Rest.empty() || WordEnd == Rest.npos)
        Fail(LineNo, "@topic needs a context number and a title: @topic 12 Title");
      const int32_t Context = ParseContext(Rest.substr(0, WordEnd), LineNo);
      if (const auto It = FTopicLines.find(Context); It != FTopicLines.end())
        Fail(LineNo, "context number " + std::to_string(Context) +
                         " is already used by the topic on line " + std::to_string(It->second));
      FTopicLines.emplace(Context, LineNo);
      THelpTopic &Topic = FTopics.emplace_back();
      Topic.Context = Context;
      Topic.Title = std::string(Trim(Rest.substr(WordEnd)));
      Topic.Line = LineNo;
      return;
    }
    if (Name == "title" || Name == "contents") {
      if (!FTopics.empty())
        Fail(LineNo, "@" + std::string(Name) + " belongs before the first @topic");
      if (Rest.empty()) Fail(LineNo, "@" + std::string(Name) + " needs a value");
      if (Name == "title") {
        if (FHasTitle) Fail(LineNo, "the file has a @title already");
        FTitle = std::string(Rest);
        FHasTitle = true;
      } else {
        if (FContentsLine != 0) Fail(LineNo, "the file names its contents topic already");
        // No topic is known yet at this point; CheckTargets later makes sure that this one exists.
        FContents = ParseContext(Rest, LineNo);
        FContentsLine = LineNo;
      }
      return;
    }
    Fail(LineNo, "unknown directive \"@" + std::string(Name) +
                     "\" (known: @title, @contents, @topic; write \\@ for a plain @)");
  }

  // Turns the collected lines of one paragraph or bullet into spans.
  void EndBlock() {
    // Lines are collected only after a first topic, so past this test FTopics.back() exists.
    if (FBlockLines.empty()) return;
    THelpBlock Block;
    Block.Kind = FBlockKind;
    Block.Line = FBlockLines.front().first;
    bool Bold = false, Italic = false;
    int BoldLine = 0, ItalicLine = 0;
    std::string Run;
    // Ends the current run with the look in force, so it must be called before Bold or Italic
    // changes. Plain neighbours of the same look merge ("a**b" gives one span "ab"), while links
    // stay separate spans.
    auto Flush = [&](int32_t Link = 0) {
      if (Run.empty()) return;
      auto &Spans = Block.Spans;
      if (Link == 0 && !Spans.empty() && Spans.back().Link == 0 && Spans.back().Bold == Bold &&
          Spans.back().Italic == Italic)
        Spans.back().Text += Run;
      else
        Spans.push_back({Run, Bold, Italic, Link});
      Run.clear();
    };
    // Blanks collapse to one, as lines of a paragraph join with one blank.
    auto AddChar = [&](std::string &To, char C) {
      // An empty run looks back at the last span, so blanks on both sides of a style mark still
      // collapse to one.
      if (C == ' ' && (To.empty() ? LastWasBlank(Block, Run) : To.back() == ' ')) return;
      To += C;
    };
    for (std::size_t L = 0; L < FBlockLines.size(); ++L) {
      const auto &[LineNo, Text] = FBlockLines[L];
      if (L > 0) AddChar(Run, ' ');
      for (std::size_t I = 0; I < Text.size(); ++I) {
        const char C = Text[I];
        if (C == '\\' && I + 1 < Text.size() && IsAsciiPunct(Text[I + 1])) {
          Run += Text[++I];
        } else if (C == '*') {
          Flush();
          Bold = !Bold;
          BoldLine = LineNo;
        } else if (C == '_') {
          Flush();
          Italic = !Italic;
          ItalicLine = LineNo;
        } else if (C == '[') {
          Flush();
          I = ParseLink(Text, I, LineNo, Run);
          Flush(FLinks.back().Context);
        } else {
          AddChar(Run, C);
        }
      }
    }
    // Styles may span lines within a block but not beyond it.
    if (Bold) Fail(BoldLine, "bold text opened with '*' is not closed in its paragraph");
    if (Italic) Fail(ItalicLine, "italic text opened with '_' is not closed in its paragraph");
    Flush();
    FBlockLines.clear();
    FBlockKind = THelpBlockKind::Paragraph;
    // One trailing blank can remain before a closing mark, as in "*bold *". Flush stores no empty
    // text, so back() is valid here.
    while (!Block.Spans.empty() && Block.Spans.back().Link == 0 &&
           Block.Spans.back().Text.back() == ' ') {
      Block.Spans.back().Text.pop_back();
      if (Block.Spans.back().Text.empty()) Block.Spans.pop_back();
    }
    // A lone "-" with no text after it leaves no spans and so no block.
    if (!Block.Spans.empty()) FTopics.back().Body.push_back(std::move(Block));
  }

  // The start of a block counts as a blank, which drops leading blanks.
  static bool LastWasBlank(const THelpBlock &Block, const std::string &Run) {
    if (!Run.empty()) return Run.back() == ' ';
    return Block.Spans.empty() || Block.Spans.back().Text.back() == ' ';
  }

  // [label](context) starting at Text[Start]; puts the label into Run and returns the index of
  // the closing parenthesis.
  std::size_t ParseLink(const std::string &Text, std::size_t Start, int LineNo, std::string &Run) {
    const char *Form = "a link is written [text](context number) on one line; write \\[ for a "
                       "plain [";
    std::size_t I = Start + 1;
    std::string Label;
    for (; I < Text.size() && Text[I] != ']'; ++I) {
      if (Text[I] == '\\' && I + 1 < Text.size() && IsAsciiPunct(Text[I + 1])) ++I;
      // Blanks collapse as in body text, but "*" and "_" stay plain characters inside a label.
      if (Text[I] != ' ' || (!Label.empty() && Label.back() != ' ')) Label += Text[I];
    }
    if (I >= Text.size() || I + 1 >= Text.size() || Text[I + 1] != '(') Fail(LineNo, Form);
    const auto Close = Text.find(')', I + 2);
    if (Close == Text.npos) Fail(LineNo, Form);
    while (!Label.empty() && Label.back() == ' ') Label.pop_back();
    if (Label.empty()) Fail(LineNo, "a link needs a text between [ and ]");
    // The number is not trimmed, so a blank within the parentheses is refused.
    const int32_t Context = ParseContext(Text.substr(I + 2, Close - I - 2), LineNo);
    FLinks.push_back({Context, LineNo});
    Run = std::move(Label);
    return Close;
  }

  void CheckTargets() const {
    for (const auto &Link : FLinks)
      if (!FTopicLines.contains(Link.Context))
        Fail(Link.Line, "the link leads to context number " + std::to_string(Link.Context) +
                            ", which no topic has");
    if (FContentsLine != 0 && !FTopicLines.contains(FContents))
      Fail(FContentsLine,
           "@contents names context number " + std::to_string(FContents) + ", which no topic has");
  }
};

} // namespace

std::vector<int32_t> THelpTopic::Links() const {
  std::vector<int32_t> Result;
  std::set<int32_t> Seen;
  for (const auto &Block : Body)
    for (const auto &Span : Block.Spans)
      if (Span.Link != 0 && Seen.insert(Span.Link).second) Result.push_back(Span.Link);
  return Result;
}

std::string THelpTopic::PlainText() const {
  std::string Result;
  for (const auto &Block : Body) {
    if (!Result.empty()) Result += "\n\n";
    if (Block.Kind == THelpBlockKind::Bullet) Result += "- ";
    for (const auto &Span : Block.Spans) Result += Span.Text;
  }
  return Result;
}

void THelpFile::LoadFromFile(const std::string &Path) {
  // The temporary bytes live until the call returns, which is as long as the parser's views need
  // them.
  LoadFromString(ReadFileBytes(Path, MaxFileSize), Path);
}

void THelpFile::LoadFromString(std::string_view Text, std::string_view SourceName) {
  std::string Title;
  std::vector<THelpTopic> Topics;
  int32_t Contents = 0;
  CheckedAlloc([&] { THelpParser(Text, SourceName).Run(Title, Topics, Contents); });
  std::map<int32_t, std::size_t> Index;
  // Positions rather than pointers, so the index still fits when a THelpFile is copied.
  for (std::size_t I = 0; I < Topics.size(); ++I) Index.emplace(Topics[I].Context, I);
  FTitle = std::move(Title);
  FTopics = std::move(Topics);
  FIndex = std::move(Index);
  FContents = Contents;
}

const THelpTopic *THelpFile::FindTopic(int64_t Context) const {
  // Checked before the cast to 32 bits, which would turn 4294967297 into 1 and find the wrong
  // topic.
  if (Context < 1 || Context > MaxContext) return nullptr;
  const auto It = FIndex.find(static_cast<int32_t>(Context));
  return It == FIndex.end() ? nullptr : &FTopics[It->second];
}

} // namespace kiv
