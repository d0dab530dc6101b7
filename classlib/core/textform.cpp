#include <kiv/core/textform.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <kiv/core/valuestream.h>

namespace kiv {

namespace {
constexpr int MaxDepth = 64; // nesting of objects and lists a description may have

bool IsIdentStart(char C) {
  return std::isalpha(static_cast<unsigned char>(C)) || C == '_';
}
bool IsIdentChar(char C) {
  return IsIdentStart(C) || std::isdigit(static_cast<unsigned char>(C));
}

std::string ReadAll(TStream *Input) {
  std::string Text;
  char Buf[8192];
  for (int32_t N; (N = Input->Read(Buf, sizeof Buf)) > 0;) Text.append(Buf, static_cast<size_t>(N));
  return Text;
}

// ---------------------------------------------------------------------------------------------
// Text to binary.
class TTextParser {
public:
  TTextParser(std::string Text, TStream *Output) : FText(std::move(Text)), FOut(Output) {}

  void Run() {
    FOut.WriteSignature();
    ParseObject(0);
    SkipBlanks();
    if (FPos < FText.size()) Error("text after the final 'end'");
  }

private:
  [[noreturn]] void Error(std::string_view What) const {
    throw EReadError(
        Format("Invalid form description at line %s: %s", {std::to_string(FLine), What}));
  }

  void SkipBlanks() {
    while (FPos < FText.size()) {
      char C = FText[FPos];
      if (C == '\n') ++FLine;
      if (C != ' ' && C != '\t' && C != '\r' && C != '\n') break;
      ++FPos;
    }
  }
  char Peek() {
    SkipBlanks();
    return FPos < FText.size() ? FText[FPos] : '\0';
  }
  void Expect(char C) {
    if (Peek() != C) Error(Format("'%s' expected", {std::string_view(&C, 1)}));
    ++FPos;
  }
  // An identifier, with dots when Dotted (a property path such as Font.Height).
  std::string Ident(bool Dotted = false) {
    SkipBlanks();
    if (FPos >= FText.size() || !IsIdentStart(FText[FPos])) Error("identifier expected");
    size_t Start = FPos;
    while (FPos < FText.size() &&
           (IsIdentChar(FText[FPos]) || (Dotted && FText[FPos] == '.' && FPos + 1 < FText.size() &&
                                         IsIdentStart(FText[FPos + 1]))))
      ++FPos;
    if (FPos - Start > 255) Error("identifier longer than 255 characters");
    return FText.substr(Start, FPos - Start);
  }
  bool IsKeyword(std::string_view Word) {
    SkipBlanks();
    if (FText.size() - FPos < Word.size() || !SameText(FText.substr(FPos, Word.size()), Word))
      return false;
    size_t After = FPos + Word.size();
    return After >= FText.size() || !IsIdentChar(FText[After]);
  }

  void ParseObject(int Depth) {
    if (Depth > MaxDepth) Error("objects nested too deeply");
    if (!IsKeyword("object")) Error("'object' expected");
    FPos += 6;
    std::string Name, ClassName = Ident();
    if (Peek() == ':') {
      ++FPos;
      Name = std::move(ClassName);
      ClassName = Ident();
    }
    FOut.WriteShortStr(ClassName);
    FOut.WriteShortStr(Name);
    while (!IsKeyword("object") && !IsKeyword("end")) {
      if (FPos >= FText.size()) Error("'end' expected");
      std::string Prop = Ident(true);
      Expect('=');
      FOut.WriteShortStr(Prop);
      ParseValue(Depth);
    }
    FOut.WriteEnd();
    while (IsKeyword("object")) ParseObject(Depth + 1);
    if (!IsKeyword("end")) Error("'end' expected");
    FPos += 3;
    FOut.WriteEnd();
  }

  void ParseValue(int Depth) {
    char C = Peek();
    if (C == '\'' || C == '#') return FOut.WriteStr(ParseString());
    if (C == '-' || std::isdigit(static_cast<unsigned char>(C)) || C == '$')
      return FOut.WriteInt(ParseInteger());
    if (C == '(') {
      if (Depth > MaxDepth) Error("lists nested too deeply");
      ++FPos;
      FOut.WriteValue(TValueType::vaList);
      while (Peek() != ')') {
        if (FPos >= FText.size()) Error("')' expected");
        ParseValue(Depth + 1);
      }
      ++FPos;
      FOut.WriteValue(TValueType::vaNull);
      return;
    }
    if (C == '[') {
      ++FPos;
      FOut.WriteValue(TValueType::vaSet);
      if (Peek() != ']') {
        FOut.WriteShortStr(Ident());
        while (Peek() == ',') {
          ++FPos;
          FOut.WriteShortStr(Ident());
        }
      }
      Expect(']');
      FOut.WriteEnd();
      return;
    }
    if (C == '{') return FOut.WriteBinary(ParseBinary());
    if (IsIdentStart(C)) {
      std::string Word = Ident(true);
      if (SameText(Word, "True"))
        FOut.WriteBool(true);
      else if (SameText(Word, "False"))
        FOut.WriteBool(false);
      else
        FOut.WriteIdent(Word);
      return;
    }
    Error("value expected");
  }

  int32_t ParseInteger() {
    bool Negative = FText[FPos] == '-';
    if (Negative) ++FPos;
    int Base = 10;
    if (FPos < FText.size() && FText[FPos] == '$') {
      Base = 16;
      ++FPos;
    }
    int64_t Value = 0;
    size_t Start = FPos;
    while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos]))) {
      char D = FText[FPos];
      int Digit = std::isdigit(static_cast<unsigned char>(D))
                      ? D - '0'
                      : std::tolower(static_cast<unsigned char>(D)) - 'a' + 10;
      if (Digit >= Base) break;
      Value = Value * Base + Digit;
      if (Value > (int64_t{1} << 32)) Error("integer out of range");
      ++FPos;
    }
    if (FPos == Start) Error("digits expected");
    if (Negative) Value = -Value;
    // $FFFFFFFF style values are the bit pattern of a 32-bit number.
    if (Base == 16 && !Negative && Value > INT32_MAX && Value <= UINT32_MAX)
      Value -= int64_t{1} << 32;
    if (Value < INT32_MIN || Value > INT32_MAX) Error("integer out of range");
    return static_cast<int32_t>(Value);
  }

  std::string ParseString() {
    std::string S;
    for (;;) {
      char C = Peek();
      if (C == '\'') {
        ++FPos;
        for (;;) {
          if (FPos >= FText.size() || FText[FPos] == '\n') Error("unterminated string");
          char Q = FText[FPos++];
          if (Q == '\'') {
            if (FPos < FText.size() && FText[FPos] == '\'') {
              S += '\'';
              ++FPos;
              continue;
            }
            break;
          }
          S += Q;
        }
      } else if (C == '#') {
        ++FPos;
        if (FPos >= FText.size() || !std::isdigit(static_cast<unsigned char>(FText[FPos])))
          Error("character code expected after #");
        int Code = 0;
        while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) {
          Code = Code * 10 + (FText[FPos++] - '0');
          if (Code > 255) Error("character code above 255");
        }
        S += static_cast<char>(Code);
      } else {
        break;
      }
      // Pieces follow one another directly, or across a '+' and line breaks.
      if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#')) continue;
      if (Peek() == '+') {
        ++FPos;
        char N = Peek();
        if (N != '\'' && N != '#') Error("string expected after '+'");
        continue;
      }
      break;
    }
    return S;
  }

  std::vector<uint8_t> ParseBinary() {
    ++FPos;
    std::vector<uint8_t> Bytes;
    int High = -1;
    for (;;) {
      char C = Peek();
      if (C == '}') break;
      if (!std::isxdigit(static_cast<unsigned char>(C))) Error("hex digit or '}' expected");
      ++FPos;
      int D = std::isdigit(static_cast<unsigned char>(C))
                  ? C - '0'
                  : std::tolower(static_cast<unsigned char>(C)) - 'a' + 10;
      if (High < 0)
        High = D;
      else {
        Bytes.push_back(static_cast<uint8_t>(High << 4 | D));
        High = -1;
      }
    }
    if (High >= 0) Error("odd number of hex digits");
    ++FPos;
    return Bytes;
  }

  std::string FText;
  TValueWriter FOut;
  size_t FPos = 0;
  int FLine = 1;
};

// ---------------------------------------------------------------------------------------------
// Binary to text.
class TTextWriter {
public:
  TTextWriter(const uint8_t *Data, size_t Size, TStream *Output) : FIn(Data, Size), FOut(Output) {}

  void Run() {
    FIn.ReadSignature();
    WriteObject(0);
    if (!FIn.AtEnd()) FIn.Error("data after the end of the description");
    Flush();
  }

private:
  void Put(std::string_view S) { FText += S; }
  void Indent(int Level) { FText.append(static_cast<size_t>(Level) * 2, ' '); }
  void Flush() {
    FOut->WriteBuffer(FText.data(), static_cast<int32_t>(FText.size()));
    FText.clear();
  }

  void WriteObject(int Depth) {
    if (Depth > MaxDepth) FIn.Error("objects nested too deeply");
    std::string_view ClassName = FIn.ReadShortStr();
    std::string_view Name = FIn.ReadShortStr();
    CheckIdent(ClassName, false);
    Indent(Depth);
    Put("object ");
    if (!Name.empty()) {
      CheckIdent(Name, false);
      Put(Name);
      Put(": ");
    }
    Put(ClassName);
    Put("\n");
    while (!FIn.NextIsEnd()) {
      std::string_view Prop = FIn.ReadShortStr();
      CheckIdent(Prop, true);
      Indent(Depth + 1);
      Put(Prop);
      Put(" = ");
      WriteValue(Depth + 1, 0);
      Put("\n");
    }
    FIn.ReadEnd();
    while (!FIn.NextIsEnd()) WriteObject(Depth + 1);
    FIn.ReadEnd();
    Indent(Depth);
    Put("end\n");
    if (FText.size() > 65536) Flush();
  }

  // Names must read back as the same names.
  void CheckIdent(std::string_view S, bool Dotted) {
    bool Ok = !S.empty() && IsIdentStart(S[0]);
    for (size_t I = 0; Ok && I < S.size(); ++I)
      Ok = IsIdentChar(S[I]) ||
           (Dotted && S[I] == '.' && I + 1 < S.size() && IsIdentStart(S[I + 1]));
    if (!Ok) FIn.Error("a name that is not an identifier");
  }

  void WriteValue(int Level, int ListDepth) {
    switch (FIn.ReadValue()) {
    case TValueType::vaNull: FIn.Error("value expected");
    case TValueType::vaList:
      if (ListDepth > MaxDepth) FIn.Error("lists nested too deeply");
      Put("(");
      while (FIn.NextValue() != TValueType::vaNull) {
        Put("\n");
        Indent(Level + 1);
        WriteValue(Level + 1, ListDepth + 1);
      }
      FIn.ReadValue();
      Put(")");
      break;
    case TValueType::vaInt: Put(std::to_string(FIn.ReadIntData())); break;
    case TValueType::vaString: WriteString(FIn.ReadStrData(), Level); break;
    case TValueType::vaIdent: {
      std::string_view Id = FIn.ReadShortStr();
      CheckIdent(Id, true);
      if (SameText(Id, "True") || SameText(Id, "False"))
        FIn.Error("an identifier that reads as a Boolean");
      Put(Id);
      break;
    }
    case TValueType::vaFalse: Put("False"); break;
    case TValueType::vaTrue: Put("True"); break;
    case TValueType::vaBinary: WriteBinary(FIn.ReadBinaryData(), Level); break;
    case TValueType::vaSet: {
      Put("[");
      bool First = true;
      while (!FIn.NextIsEnd()) {
        std::string_view Id = FIn.ReadShortStr();
        CheckIdent(Id, false);
        if (!First) Put(", ");
        Put(Id);
        First = false;
      }
      FIn.ReadEnd();
      Put("]");
      break;
    }
    }
  }

  // Long strings are broken after each line break and every 64 characters, so that help texts
  // read as text and diff line by line.
  void WriteString(std::string_view S, int Level) {
    if (S.empty()) return Put("''");
    bool Quoted = false;
    size_t LineLen = 0;
    for (size_t I = 0; I < S.size(); ++I) {
      auto C = static_cast<unsigned char>(S[I]);
      bool Plain = C >= 32 && C < 127;
      if (Plain != Quoted) {
        Put("'");
        Quoted = Plain;
      }
      if (Plain) {
        Put(C == '\'' ? "''" : std::string_view(&S[I], 1));
      } else {
        Put("#");
        Put(std::to_string(C));
      }
      ++LineLen;
      bool LineBreak = C == '\n' && I > 0 && S[I - 1] == '\r';
      if (I + 1 < S.size() && (LineBreak || LineLen >= 64)) {
        if (Quoted) Put("'");
        Quoted = false;
        Put(" +\n");
        Indent(Level + 1);
        LineLen = 0;
      }
    }
    if (Quoted) Put("'");
  }

  void WriteBinary(std::span<const uint8_t> Data, int Level) {
    static const char Hex[] = "0123456789ABCDEF";
    Put("{");
    for (size_t I = 0; I < Data.size(); ++I) {
      if (I % 32 == 0) {
        Put("\n");
        Indent(Level + 1);
      }
      char Pair[2] = {Hex[Data[I] >> 4], Hex[Data[I] & 15]};
      Put({Pair, 2});
    }
    Put("}");
  }

  TValueReader FIn;
  TStream *FOut;
  std::string FText;
};
} // namespace

TStreamOriginalFormat TestStreamFormat(const uint8_t *Data, size_t Size) {
  if (Size >= sizeof FormSignature && std::memcmp(Data, FormSignature, sizeof FormSignature) == 0)
    return TStreamOriginalFormat::sofBinary;
  size_t I = 0;
  while (I < Size && std::isspace(Data[I])) ++I;
  if (Size - I >= 6 && SameText({reinterpret_cast<const char *>(Data + I), 6}, "object"))
    return TStreamOriginalFormat::sofText;
  return TStreamOriginalFormat::sofUnknown;
}

TStreamOriginalFormat TestStreamFormat(TStream *Stream) {
  int64_t Pos = Stream->Position();
  uint8_t Head[64];
  int32_t N = Stream->Read(Head, sizeof Head);
  Stream->SetPosition(Pos);
  return TestStreamFormat(Head, static_cast<size_t>(N < 0 ? 0 : N));
}

void ObjectTextToBinary(TStream *Input, TStream *Output) {
  TTextParser(ReadAll(Input), Output).Run();
}

void ObjectBinaryToText(TStream *Input, TStream *Output) {
  std::string Bytes = ReadAll(Input);
  TTextWriter(reinterpret_cast<const uint8_t *>(Bytes.data()), Bytes.size(), Output).Run();
}

} // namespace kiv
