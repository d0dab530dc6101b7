/*
 * Finds the help tables in a form description, binary or text, and writes it back with changed
 * tables replaced and the rest kept byte for byte. Text is first converted to the binary form, so
 * one scanner serves both, and a site's positions are offsets in that binary copy, not in the
 * text. The constructor scans and fills the tables; afterwards only sites with Changed set are
 * rewritten. Write builds the new binary first, and for a text description uses it to check the
 * edited text.
 */
#include <kiv/helpfiles/formhelp.h>

#include <algorithm>
#include <cstring>

#include <kiv/core/streams.h>
#include <kiv/core/sysutils.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>

namespace kiv {

namespace {
constexpr int MaxDepth = 64; // as deep as the readers let objects nest

// Line breaks count as blanks, so in WriteText the "=" and the "{" may stand on a later line than
// the property's name.
bool IsBlank(char C) {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

// Low byte first: 300 goes out as 2C 01 00 00. WriteBinary puts this length before a table's
// bytes.
void AppendU32(std::string &Out, size_t V) {
  for (int I = 0; I < 4; ++I) Out += static_cast<char>(V >> (8 * I) & 0xFF);
}

std::string ToBinaryForm(const std::string &Text, TTextLines *Lines) {
  TCustomMemoryStream In(Text.data(), static_cast<int64_t>(Text.size()));
  TMemoryStream Out;
  ObjectTextToBinary(&In, &Out, Lines);
  return std::string(reinterpret_cast<const char *>(Out.Memory()), static_cast<size_t>(Out.Size()));
}

struct TScanner {
  TValueReader R;
  std::vector<THelpTableSite> &Sites;

  // Owner is the path of the nearest enclosing form or inline frame. In Form1, a KivHelp1 on
  // Panel1 gets the path Form1/KivHelp1, but inside the inline frame Frame1 it gets
  // Form1/Frame1/KivHelp1.
  void Object(const std::string &Owner, int Depth) {
    // The root is at depth 0, so 64 levels below it pass; the limit keeps the recursion from using
    // up the stack.
    if (Depth > MaxDepth) R.Error("objects nested too deeply");
    int32_t Position;
    uint8_t Flags = R.ReadObjectPrefix(Position);
    R.ReadShortStr(); // the class: any class's table counts
    std::string Name(R.ReadShortStr());
    std::string Path = Depth == 0 ? Name : Owner + "/" + Name;
    // The form owns what its description holds, a frame what is inside it, whatever parents
    // the controls have.
    const std::string &ChildOwner = Depth == 0 || (Flags & ffInline) ? Path : Owner;
    std::vector<std::string> Names;
    bool HaveData = false;
    THelpTableSite Site;
    while (!R.NextIsEnd()) {
      size_t At = R.Position();
      std::string_view Prop = R.ReadShortStr();
      if (SameText(Prop, "HelpText.Strings")) {
        if (R.ReadValue() != TValueType::vaList) R.Error("HelpText.Strings is not a list");
        Names.clear();
        while (R.NextValue() != TValueType::vaNull) {
          TValueType T = R.ReadValue();
          if (T != TValueType::vaString && T != TValueType::vaUTF8String)
            R.Error("HelpText.Strings holds a value that is not a string");
          Names.push_back(R.ReadTextData(T));
        }
        R.ReadValue();
      } else if (SameText(Prop, "HelpText.HelpData")) {
        if (R.ReadValue() != TValueType::vaBinary) R.Error("HelpText.HelpData is not binary");
        Site.PropertyAt = At;
        // ValueAt is past the type byte, at the length. With At = 100, the length byte of the
        // 17-character name is at 100, the name at 101 to 117, the type at 118, so ValueAt is 119;
        // 15 bytes of data then fill 123 to 137 and ValueEnd is 138.
        Site.ValueAt = R.Position();
        R.ReadBinaryData();
        Site.ValueEnd = R.Position();
        HaveData = true;
      } else {
        R.SkipValue();
      }
    }
    R.ReadEnd();
    // The table is built after the last property, so names and data may come in either order.
    // Names without data give no site. Storing the site before reading the children keeps the
    // sites in ascending position, which both writers rely on when they copy forward.
    if (HaveData) {
      Site.Path = Path;
      Site.Table = std::make_unique<TKivHelpText>();
      for (const std::string &N : Names) Site.Table->Add(N);
      Sites.push_back(std::move(Site));
    }
    while (!R.NextIsEnd()) Object(ChildOwner, Depth + 1);
    R.ReadEnd();
  }
};

void AppendHexBlock(std::string &Out, std::string_view Data, std::string_view Newline,
                    std::string_view Indent) {
  static const char Hex[] = "0123456789ABCDEF";
  Out += '{';
  // The break comes before bytes 0, 32, 64 and so on: 33 bytes give a line of 64 digits and one of
  // 2, and empty data gives just "{}".
  for (size_t I = 0; I < Data.size(); ++I) {
    if (I % 32 == 0) {
      Out += Newline;
      Out += Indent;
    }
    // Where char is signed, a byte from 0x80 up would otherwise give a negative index into Hex.
    auto B = static_cast<uint8_t>(Data[I]);
    Out += Hex[B >> 4];
    Out += Hex[B & 15];
  }
  Out += '}';
}
} // namespace

std::string HelpDataBytes(TKivHelpText &Table) {
  TMemoryStream S;
  Table.WriteHelpData(&S);
  return std::string(reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size()));
}

TDescriptionHelp::TDescriptionHelp(std::string Description) : FOriginal(std::move(Description)) {
  const auto *Data = reinterpret_cast<const uint8_t *>(FOriginal.data());
  FBinary = TestStreamFormat(Data, FOriginal.size()) == TStreamOriginalFormat::sofBinary;
  if (FBinary) {
    FBin = FOriginal;
  } else {
    TTextLines Lines;
    // The marks tie binary positions to text lines; error messages and WriteText need them to get
    // back to the source.
    FBin = ToBinaryForm(FOriginal, &Lines);
    FMarks = std::move(Lines.Marks);
  }
  Scan();
}

void TDescriptionHelp::Scan() {
  TScanner S{TValueReader(reinterpret_cast<const uint8_t *>(FBin.data()), FBin.size()), FSites};
  S.R.ReadSignature();
  S.Object("", 0);
  if (!S.R.AtEnd()) S.R.Error("data after the end of the description");
  for (THelpTableSite &Site : FSites) {
    // Skips the four length bytes, so the table reads its data alone.
    auto *Block = reinterpret_cast<const uint8_t *>(FBin.data()) + Site.ValueAt + 4;
    TCustomMemoryStream In(Block, static_cast<int64_t>(Site.ValueEnd - Site.ValueAt - 4));
    try {
      Site.Table->ReadHelpData(&In);
    } catch (const Exception &E) {
      std::string Where = Site.Path;
      if (!FBinary) {
        TTextLines Lines{FMarks, {}};
        Where += " (line " + std::to_string(Lines.LineAt(Site.PropertyAt)) + ")";
      }
      throw EReadError(Where + ": HelpText.HelpData: " + E.Message());
    }
  }
}

std::string TDescriptionHelp::WriteBinary() const {
  std::string Out;
  size_t Done = 0;
  for (const THelpTableSite &Site : FSites) {
    if (!Site.Changed) continue;
    std::string Data = HelpDataBytes(*Site.Table);
    // Copies up to and including the value's type byte; the new length and data follow, and
    // copying resumes at the old value's end.
    Out.append(FBin, Done, Site.ValueAt - Done);
    AppendU32(Out, Data.size());
    Out += Data;
    Done = Site.ValueEnd;
  }
  Out.append(FBin, Done);
  return Out;
}

std::string TDescriptionHelp::Write() const {
  std::string NewBin = WriteBinary();
  // A table marked as changed but holding the same data also ends here, so its text keeps its
  // original layout.
  if (NewBin == FBin) return FOriginal;
  return FBinary ? NewBin : WriteText(NewBin);
}

// Only the braces of each changed value and what is between them are written anew, in the
// layout the value had: its line breaks, its indentation, 32 bytes a line.
std::string TDescriptionHelp::WriteText(const std::string &NewBin) const {
  std::vector<size_t> LineStart{0};
  for (size_t I = 0; I < FOriginal.size(); ++I)
    if (FOriginal[I] == '\n') LineStart.push_back(I + 1);
  size_t FirstBreak = FOriginal.find('\n');
  std::string FileNewline =
      FirstBreak != std::string::npos && FirstBreak > 0 && FOriginal[FirstBreak - 1] == '\r'
          ? "\r\n"
          : "\n";
  std::string Out;
  size_t Done = 0;
  for (const THelpTableSite &Site : FSites) {
    if (!Site.Changed) continue;
    auto Mark = std::find_if(FMarks.begin(), FMarks.end(),
                             [&](const auto &M) { return M.first == Site.PropertyAt; });
    auto Lost = [&] {
      return EWriteError(Site.Path + ": HelpText.HelpData not found in the text to replace");
    };
    if (Mark == FMarks.end() || Mark->second < 1 ||
        static_cast<size_t>(Mark->second) > LineStart.size())
      throw Lost();
    size_t Line = LineStart[static_cast<size_t>(Mark->second) - 1];
    // Takes the name as the binary copy spells it, by its length byte, since the search below is
    // case-sensitive.
    std::string_view Name(FBin.data() + Site.PropertyAt + 1,
                          static_cast<uint8_t>(FBin[Site.PropertyAt]));
    size_t P = FOriginal.find(Name, Line);
    // A hit before Done lies in text already copied or replaced, and going on would make the copy
    // length below wrap around.
    if (P == std::string::npos || P < Done) throw Lost();
    P += Name.size();
    while (P < FOriginal.size() && IsBlank(FOriginal[P])) ++P;
    if (P >= FOriginal.size() || FOriginal[P] != '=') throw Lost();
    ++P;
    while (P < FOriginal.size() && IsBlank(FOriginal[P])) ++P;
    if (P >= FOriginal.size() || FOriginal[P] != '{') throw Lost();
    size_t Open = P, Close = FOriginal.find('}', Open);
    if (Close == std::string::npos) throw Lost();
    // The value's own layout where it has one, else the file's line breaks and the property's
    // indentation and two spaces more.
    std::string Newline, Indent;
    size_t After = Open + 1;
    if (FOriginal.compare(After, 2, "\r\n") == 0)
      Newline = "\r\n";
    else if (FOriginal.compare(After, 1, "\n") == 0)
      Newline = "\n";
    if (!Newline.empty()) {
      size_t I = After + Newline.size();
      while (I < Close && (FOriginal[I] == ' ' || FOriginal[I] == '\t')) Indent += FOriginal[I++];
    } else {
      Newline = FileNewline;
      for (size_t I = Line; I < FOriginal.size() && (FOriginal[I] == ' ' || FOriginal[I] == '\t');
           ++I)
        Indent += FOriginal[I];
      Indent += "  ";
    }
    // Stops short of the old "{", as AppendHexBlock writes both braces; Done then skips the old
    // "}".
    Out.append(FOriginal, Done, Open - Done);
    AppendHexBlock(Out, HelpDataBytes(*Site.Table), Newline, Indent);
    Done = Close + 1;
  }
  Out.append(FOriginal, Done);
  // The text must say exactly what the binary form says, or a place was found wrong.
  if (ToBinaryForm(Out, nullptr) != NewBin)
    throw EWriteError("the changed help tables could not be placed in the text");
  return Out;
}

} // namespace kiv
