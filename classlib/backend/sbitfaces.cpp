/*
 * Turns a TrueType font with embedded one-bit strikes into one bitmap font per strike, measures
 * those strikes, and gives an outline font the advances and line height of a strike. SplitStrikes
 * decodes EBLC and EBDT into glyphs, emboldens them if asked, and writes them back with matching
 * metrics tables. StrikeMetrics reads pixel advances back out of the faces SplitStrikes makes, and
 * MetricTwin applies such advances to an outline font. Throughout, one em is taken to be the
 * strike's ascent in pixels. Input that can't be used gives an empty result, and nothing is kept
 * between calls.
 */
#include "sbitfaces.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

namespace kiv {

namespace backend {
namespace {

// Packs a four-character table name, first character highest, so "head" is 0x68656164. Maps keyed
// by it therefore run in the byte order of the names. S needs four characters, which is why "cvt "
// carries a space.
constexpr uint32_t Tag(std::string_view S) {
  return uint32_t(uint8_t(S[0])) << 24 | uint32_t(uint8_t(S[1])) << 16 |
         uint32_t(uint8_t(S[2])) << 8 | uint32_t(uint8_t(S[3]));
}

// Big-endian reads; any read outside the data gives 0 and marks the reader bad.
class TReader {
public:
  // The reader keeps a view, not a copy, so the data must outlive it.
  explicit TReader(std::span<const uint8_t> Data) : D(Data) {}
  uint32_t U8(size_t At) const { return Has(At, 1) ? D[At] : 0; }
  int I8(size_t At) const { return static_cast<int8_t>(U8(At)); }
  uint32_t U16(size_t At) const { return Has(At, 2) ? uint32_t(D[At]) << 8 | D[At + 1] : 0; }
  uint32_t U32(size_t At) const { return Has(At, 4) ? U16(At) << 16 | U16(At + 2) : 0; }
  std::span<const uint8_t> Bytes(size_t At, size_t N) const {
    return Has(At, N) ? D.subspan(At, N) : std::span<const uint8_t>();
  }
  size_t Size() const { return D.size(); }
  bool Bad() const { return Failed; }

private:
  // The length is compared with what is left after At, as At + N could wrap around: of 10 bytes, a
  // read of 4 at 8 fails because 4 > 2. The failure mark stays set, so a caller may do many reads
  // and test Bad once.
  bool Has(size_t At, size_t N) const {
    if (At <= D.size() && N <= D.size() - At) return true;
    Failed = true;
    return false;
  }
  std::span<const uint8_t> D;
  mutable bool Failed = false;
};

// Big-endian output that keeps the low bits of each value, so a bearing of -1 is written by U8 as
// 0xFF. Set16 and Set32 overwrite bytes already in B and do not check or extend it.
class TWriter {
public:
  std::vector<uint8_t> B;
  void U8(uint32_t V) { B.push_back(static_cast<uint8_t>(V)); }
  void U16(uint32_t V) { U8(V >> 8), U8(V); }
  void U32(uint32_t V) { U16(V >> 16), U16(V); }
  void Put(std::span<const uint8_t> S) { B.insert(B.end(), S.begin(), S.end()); }
  void Pad4() {
    while (B.size() % 4) B.push_back(0);
  }
  void Set16(size_t At, uint32_t V) { B[At] = uint8_t(V >> 8), B[At + 1] = uint8_t(V); }
  void Set32(size_t At, uint32_t V) { Set16(At, V >> 16), Set16(At + 2, V); }
};

// Sizes and bearings are in pixels; BearingY is the height of the top row above the baseline. A
// glyph may be Present with no ink, as a space with an advance of its own is.
struct TGlyph {
  bool Present = false;
  int Width = 0, Height = 0, BearingX = 0, BearingY = 0, Advance = 0;
  std::vector<uint8_t> Ink; // Width x Height, row by row; 1 where the glyph has ink
};

struct TStrike {
  size_t Record = 0; // its BitmapSize record in EBLC
  int Ascent = 0, Descent = 0;
  std::vector<TGlyph> Glyphs; // by glyph index
};

// The pixels of a glyph from Length bytes at At: rows on whole bytes, or all rows one run of bits.
bool ReadInk(const TReader &R, size_t At, size_t Length, bool ByteAligned, TGlyph &G) {
  const size_t W = static_cast<size_t>(G.Width), H = static_cast<size_t>(G.Height);
  // Five pixels take 8 bits of a byte-aligned row but 5 bits of a continuous run, so ten such rows
  // need 10 bytes or 7. The length is tested before the ink is allocated.
  const size_t RowBits = ByteAligned ? (W + 7) / 8 * 8 : W;
  if (RowBits * H > Length * 8) return false;
  G.Ink.assign(W * H, 0);
  for (size_t Y = 0; Y < H; ++Y)
    for (size_t X = 0; X < W; ++X) {
      // The leftmost pixel is the highest bit. In a continuous run of width 5, the pixel at X 4, Y
      // 1 is bit 9, which is byte 1 shifted right by 6.
      const size_t Bit = Y * RowBits + X;
      G.Ink[Y * W + X] = (R.U8(At + Bit / 8) >> (7 - Bit % 8)) & 1;
    }
  return !R.Bad();
}

// Small metrics; big metrics begin with the same five fields, then the vertical ones.
void ReadMetrics(const TReader &R, size_t At, TGlyph &G) {
  G.Height = static_cast<int>(R.U8(At));
  G.Width = static_cast<int>(R.U8(At + 1));
  G.BearingX = R.I8(At + 2);
  G.BearingY = R.I8(At + 3);
  G.Advance = static_cast<int>(R.U8(At + 4));
}

// One glyph's image in EBDT, Length bytes at At, in image format Format; formats without
// metrics of their own take Shared's.
bool ReadGlyph(const TReader &Ebdt, unsigned Format, size_t At, size_t Length, const TGlyph &Shared,
               TGlyph &G) {
  // Header is the size of the metrics before the pixels: 5 bytes for small ones, 8 for big ones,
  // none for format 5.
  size_t Header = 0;
  switch (Format) {
  case 1:
  case 2: Header = 5, ReadMetrics(Ebdt, At, G); break;
  case 6:
  case 7: Header = 8, ReadMetrics(Ebdt, At, G); break;
  case 5: G = Shared; break;
  default: return false; // composite glyphs are not used by the faces this is for
  }
  // Tested before the subtraction below, which is unsigned and would wrap to a huge length.
  if (Length < Header) return false;
  G.Present = true;
  return ReadInk(Ebdt, At + Header, Length - Header, Format == 1 || Format == 6, G);
}

// Follows the strike's array of index subtables, each covering the glyphs First to Last, and
// decodes the images they point to. It stops with false at the first malformed or unsupported
// part, leaving S partly filled.
bool ReadStrike(const TReader &Eblc, const TReader &Ebdt, size_t Record, size_t NumGlyphs,
                TStrike &S) {
  S.Record = Record;
  S.Ascent = Eblc.I8(Record + 16);
  S.Descent = std::abs(Eblc.I8(Record + 17));                   // the sign varies between fonts
  if (Eblc.U8(Record + 46) != 1 || S.Ascent <= 0) return false; // one bit per pixel only
  S.Glyphs.assign(NumGlyphs, TGlyph());
  const size_t Array = Eblc.U32(Record);
  const size_t Count = Eblc.U32(Record + 8);
  // An array entry takes 8 bytes, so a larger count can't be true; this bounds the loop before
  // anything is read.
  if (Count > Eblc.Size() / 8) return false;
  for (size_t I = 0; I < Count; ++I) {
    const size_t Entry = Array + 8 * I;
    const size_t First = Eblc.U16(Entry), Last = Eblc.U16(Entry + 2);
    const size_t Sub = Array + Eblc.U32(Entry + 4);
    const unsigned IndexFormat = Eblc.U16(Sub), ImageFormat = Eblc.U16(Sub + 2);
    const size_t Data = Eblc.U32(Sub + 4);
    if (Last < First || Last >= NumGlyphs) return false;
    TGlyph Shared;
    // A glyph of length 0 stays not Present and is no error; an index beyond the font's glyphs is.
    auto Add = [&](size_t Glyph, size_t Offset, size_t Length) {
      if (Length == 0) return true; // no image
      return Glyph < NumGlyphs &&
             ReadGlyph(Ebdt, ImageFormat, Data + Offset, Length, Shared, S.Glyphs[Glyph]);
    };
    const size_t N = Last - First + 1;
    bool Ok = true;
    switch (IndexFormat) {
    case 1:
    case 3: {
      // Both formats store one offset more than there are glyphs, 4 or 2 bytes wide, and a glyph's
      // length is the step to the next offset. Offsets 0, 12, 12, 30 give lengths 12, 0 and 18, so
      // the middle glyph has no image.
      const size_t Step = IndexFormat == 1 ? 4 : 2;
      auto Offset = [&](size_t K) {
        return Step == 4 ? Eblc.U32(Sub + 8 + 4 * K) : Eblc.U16(Sub + 8 + 2 * K);
      };
      for (size_t K = 0; K < N && Ok; ++K) {
        const size_t From = Offset(K), To = Offset(K + 1);
        Ok = To >= From && Add(First + K, From, To - From);
      }
      break;
    }
    case 2: {
      // The images here have one size and one set of metrics, so the image of glyph First + K
      // starts K * Size bytes into the data.
      const size_t Size = Eblc.U32(Sub + 8);
      ReadMetrics(Eblc, Sub + 12, Shared);
      for (size_t K = 0; K < N && Ok; ++K) Ok = Add(First + K, K * Size, Size);
      break;
    }
    case 4: {
      // A sparse list of glyph and offset pairs, 4 bytes each from Sub + 12. The pair after the
      // last glyph supplies its end offset.
      const size_t Glyphs = Eblc.U32(Sub + 8);
      if (Glyphs > Eblc.Size() / 4) return false;
      for (size_t K = 0; K < Glyphs && Ok; ++K) {
        const size_t From = Eblc.U16(Sub + 14 + 4 * K), To = Eblc.U16(Sub + 18 + 4 * K);
        Ok = To >= From && Add(Eblc.U16(Sub + 12 + 4 * K), From, To - From);
      }
      break;
    }
    case 5: {
      // Like format 2 in having one size and one set of metrics, but the glyphs are listed by
      // index from Sub + 24 instead of running from First to Last.
      const size_t Size = Eblc.U32(Sub + 8);
      ReadMetrics(Eblc, Sub + 12, Shared);
      const size_t Glyphs = Eblc.U32(Sub + 20);
      if (Glyphs > Eblc.Size() / 2) return false;
      for (size_t K = 0; K < Glyphs && Ok; ++K)
        Ok = Add(Eblc.U16(Sub + 24 + 2 * K), K * Size, Size);
      break;
    }
    default: return false;
    }
    // Reads outside the tables gave zeros that may have looked valid, so the marks are tested
    // before the next subtable.
    if (!Ok || Eblc.Bad() || Ebdt.Bad()) return false;
  }
  return true;
}

// The classic synthetic bold: the glyph drawn again one pixel to the right, so one pixel wider,
// and its advance one pixel more, blanks included.
void Embolden(TGlyph &G) {
  // Comes before the width test so that a glyph without pixels is advanced one further too.
  ++G.Advance;
  if (G.Width == 0) return;
  const int W = G.Width, NW = W + 1;
  std::vector<uint8_t> Ink(static_cast<size_t>(NW * G.Height), 0);
  for (int Y = 0; Y < G.Height; ++Y)
    for (int X = 0; X < NW; ++X) {
      // A pixel is set if it or its left neighbour was: the row 0110 becomes 01110.
      const bool Here = X < W && G.Ink[size_t(Y * W + X)];
      const bool Left = X > 0 && G.Ink[size_t(Y * W + X - 1)];
      Ink[size_t(Y * NW + X)] = Here || Left;
    }
  G.Ink = std::move(Ink);
  G.Width = NW;
}

// The strike alone: EBLC with one BitmapSize record, EBDT with every glyph in image format 1
// (small metrics, byte-aligned rows), one index subtable (format 1) per run of glyphs with images.
bool WriteStrike(const TStrike &S, const TReader &Eblc, int Ppem, TWriter &Loc, TWriter &Dat) {
  const auto &G = S.Glyphs;
  // Each extreme starts at the far end of its range, so the first glyph with an image replaces it.
  int WidthMax = 0, MinOriginSB = 127, MinAdvanceSB = 127, MaxBeforeBL = -128, MinAfterBL = 127;
  std::vector<std::pair<size_t, size_t>> Runs; // [first, last]
  std::vector<size_t> Offsets(G.size() + 1, 0);
  Dat.U32(0x00020000);
  for (size_t I = 0; I < G.size(); ++I) {
    Offsets[I] = Dat.B.size();
    if (!G[I].Present) continue;
    const TGlyph &E = G[I];
    // These go into single bytes. Embolden can push a width or advance of 255 over the limit,
    // which fails the strike.
    if (E.Width > 255 || E.Height > 255 || E.Advance > 255) return false;
    WidthMax = std::max(WidthMax, E.Width);
    MinOriginSB = std::min(MinOriginSB, E.BearingX);
    MinAdvanceSB = std::min(MinAdvanceSB, E.Advance - E.BearingX - E.Width);
    MaxBeforeBL = std::max(MaxBeforeBL, E.BearingY);
    MinAfterBL = std::min(MinAfterBL, E.BearingY - E.Height);
    Dat.U8(uint32_t(E.Height)), Dat.U8(uint32_t(E.Width));
    Dat.U8(uint32_t(E.BearingX)), Dat.U8(uint32_t(E.BearingY)), Dat.U8(uint32_t(E.Advance));
    for (int Y = 0; Y < E.Height; ++Y)
      for (int X = 0; X < E.Width; X += 8) {
        // Packs eight pixels with the leftmost in the top bit; a row of 10 pixels takes two bytes,
        // and the last 6 bits stay 0.
        uint32_t Byte = 0;
        for (int B = 0; B < 8; ++B)
          if (X + B < E.Width && E.Ink[size_t(Y * E.Width + X + B)]) Byte |= 0x80u >> B;
        Dat.U8(Byte);
      }
    // Extends the current run if the previous glyph had an image, else starts one: glyphs 3, 4, 5
    // and 9 give the runs 3 to 5 and 9 to 9.
    if (!Runs.empty() && Runs.back().second + 1 == I)
      Runs.back().second = I;
    else
      Runs.emplace_back(I, I);
  }
  // The last glyph has no successor to mark its end, so the end of the data does.
  Offsets[G.size()] = Dat.B.size();
  if (Runs.empty()) return false;
  auto Clamp8 = [](int V) { return uint32_t(std::clamp(V, -128, 127)); };

  // The subtable array follows the 8-byte header and the one 48-byte BitmapSize record.
  const size_t ArrayAt = 8 + 48;
  size_t Tables = 8 * Runs.size();
  // A subtable is an 8-byte header and one 4-byte offset per glyph plus the closing one. Three
  // glyphs take 8 + 4 * 4 = 24 bytes, besides their 8-byte array entry. The loops below must write
  // exactly these sizes.
  for (const auto &[First, Last] : Runs) Tables += 8 + 4 * (Last - First + 2);
  Loc.U32(0x00020000);
  Loc.U32(1);
  Loc.U32(uint32_t(ArrayAt));
  Loc.U32(uint32_t(Tables));
  Loc.U32(uint32_t(Runs.size()));
  Loc.U32(0); // colorRef
  // The fields from here to the padding after MinAfterBL form the 12 bytes of horizontal line
  // metrics and must keep this order. The descent is written negative, as below the baseline.
  Loc.U8(uint32_t(S.Ascent)), Loc.U8(Clamp8(-S.Descent)), Loc.U8(uint32_t(WidthMax));
  Loc.Put(Eblc.Bytes(S.Record + 19, 3)); // caret slope and offset
  Loc.U8(Clamp8(MinOriginSB)), Loc.U8(Clamp8(MinAdvanceSB));
  Loc.U8(Clamp8(MaxBeforeBL)), Loc.U8(Clamp8(MinAfterBL));
  Loc.U16(0);
  Loc.Put(Eblc.Bytes(S.Record + 28, 12)); // vertical line metrics, unused
  Loc.U16(uint32_t(Runs.front().first)), Loc.U16(uint32_t(Runs.back().second));
  Loc.U8(uint32_t(Ppem)), Loc.U8(uint32_t(Ppem));
  Loc.U8(1);    // bit depth
  Loc.U8(0x01); // horizontal small metrics
  // Subtable offsets count from the start of the array, so the first subtable lies just behind the
  // entries: at 16 for two runs.
  size_t Sub = 8 * Runs.size();
  for (const auto &[First, Last] : Runs) {
    Loc.U16(uint32_t(First)), Loc.U16(uint32_t(Last)), Loc.U32(uint32_t(Sub));
    Sub += 8 + 4 * (Last - First + 2);
  }
  for (const auto &[First, Last] : Runs) {
    Loc.U16(1), Loc.U16(1), Loc.U32(uint32_t(Offsets[First]));
    // Offsets are relative to the run's first image, whose position the header gives. The loop
    // goes one past Last to write the closing offset.
    for (size_t I = First; I <= Last + 1; ++I) Loc.U32(uint32_t(Offsets[I] - Offsets[First]));
  }
  return !Eblc.Bad();
}

std::vector<uint8_t> NameTable(const std::string &Family, bool Bold) {
  const std::string Style = Bold ? "Bold" : "Regular";
  const std::string Full = Bold ? Family + " Bold" : Family;
  // A PostScript name may hold no spaces, so "Some Face Bold" becomes "SomeFaceBold".
  std::string PostScript;
  for (char C : Full)
    if (C != ' ') PostScript += C;
  const std::pair<unsigned, std::string> Names[] = {
      {1, Family}, {2, Style}, {3, Full}, {4, Full}, {6, PostScript}};
  TWriter W;
  const size_t Count = std::size(Names);
  // The text begins after the 6-byte header and the 12-byte records, at 66 for five names. Records
  // stay in ascending order of name id, as the format asks.
  W.U16(0), W.U16(uint32_t(Count)), W.U16(uint32_t(6 + 12 * Count));
  size_t Offset = 0;
  for (const auto &[Id, Text] : Names) {
    W.U16(3), W.U16(1), W.U16(0x409), W.U16(Id); // Windows, Unicode BMP, English
    W.U16(uint32_t(2 * Text.size())), W.U16(uint32_t(Offset));
    Offset += 2 * Text.size();
  }
  for (const auto &[Id, Text] : Names)
    for (char C : Text) W.U16(uint8_t(C));
  return W.B;
}

// Sums the data as big-endian words modulo 2^32. A short last word is filled with zeros, which
// matches the padding Assemble writes after a table.
uint32_t Checksum(std::span<const uint8_t> D) {
  uint32_t Sum = 0;
  for (size_t I = 0; I < D.size(); I += 4) {
    uint32_t Word = 0;
    for (size_t K = 0; K < 4; ++K) Word = Word << 8 | (I + K < D.size() ? D[I + K] : 0);
    Sum += Word;
  }
  return Sum;
}

// Builds the font file: header, table directory, then the tables in the same order. Tables must
// include "head" with its adjustment field, bytes 8 to 11, already zero, because the checksums are
// taken over it.
std::vector<uint8_t> Assemble(std::map<uint32_t, std::vector<uint8_t>> Tables) {
  const size_t N = Tables.size();
  // Pow is the largest power of two not above N, and Log its exponent. Ten tables give 8 and 3, so
  // the search fields written are 128, 3 and 32.
  size_t Pow = 1, Log = 0;
  while (Pow * 2 <= N) Pow *= 2, ++Log;
  TWriter W;
  W.U32(0x00010000), W.U16(uint32_t(N));
  W.U16(uint32_t(Pow * 16)), W.U16(uint32_t(Log)), W.U16(uint32_t(N * 16 - Pow * 16));
  size_t Offset = 12 + 16 * N;
  for (const auto &[T, Data] : Tables) {
    W.U32(T), W.U32(Checksum(Data)), W.U32(uint32_t(Offset)), W.U32(uint32_t(Data.size()));
    // Offsets step by the padded size while the directory keeps the true one: a table of 13 bytes
    // moves the next by 16.
    Offset += (Data.size() + 3) / 4 * 4;
  }
  size_t HeadAt = 0;
  for (const auto &[T, Data] : Tables) {
    if (T == Tag("head")) HeadAt = W.B.size();
    W.Put(Data);
    W.Pad4();
  }
  // Must come last: the adjustment depends on every byte of the finished file.
  W.Set32(HeadAt + 8, 0xB1B0AFBA - Checksum(W.B));
  return W.B;
}

// The glyph of a Unicode character in a font's character map (a format 4 subtable for Unicode,
// or for symbols, where the characters lie at U+F000 on); 0 where it has none.
uint32_t GlyphOf(const TReader &Cmap, uint32_t Char) {
  for (size_t I = 0, N = Cmap.U16(2); I < N && I < 64; ++I) {
    const size_t Record = 4 + 8 * I;
    const uint32_t Platform = Cmap.U16(Record), Encoding = Cmap.U16(Record + 2);
    const size_t Sub = Cmap.U32(Record + 4);
    if (Cmap.U16(Sub) != 4 || !(Platform == 0 || (Platform == 3 && Encoding <= 1))) continue;
    // In a symbol map 'A', 0x41, is looked up as 0xF041.
    const uint32_t C = Platform == 3 && Encoding == 0 ? (Char | 0xF000) : Char;
    const size_t Segments = Cmap.U16(Sub + 6) / 2;
    const size_t Ends = Sub + 14, Starts = Ends + 2 * Segments + 2;
    const size_t Deltas = Starts + 2 * Segments, Ranges = Deltas + 2 * Segments;
    for (size_t K = 0; K < Segments; ++K) {
      // Segments are sorted by their end, so the first one ending at or after C is the only one
      // that can hold it. If it starts later, C lies in a gap and the next subtable is tried.
      if (Cmap.U16(Ends + 2 * K) < C) continue;
      const uint32_t Start = Cmap.U16(Starts + 2 * K);
      if (Start > C) break;
      const uint32_t Delta = Cmap.U16(Deltas + 2 * K), Range = Cmap.U16(Ranges + 2 * K);
      uint32_t G = C;
      // A nonzero Range is a byte distance from its own place in the table to the glyph list.
      // Without it the character code itself is the base: 0x41 with a Delta of 0xFFE0 gives glyph
      // 0x21, modulo 65536.
      if (Range) G = Cmap.U16(Ranges + 2 * K + Range + 2 * (C - Start));
      return G && !Cmap.Bad() ? (G + Delta) & 0xFFFF : 0;
    }
  }
  return 0;
}

} // namespace

// Gives one face per strike, in the order of EBLC, or none at all if a single strike can't be read
// or written.
std::vector<TStrikeFace> SplitStrikes(std::span<const uint8_t> Font, const std::string &Family,
                                      bool Bold) {
  const TReader F(Font);
  const uint32_t Version = F.U32(0);
  if (Version != 0x00010000 && Version != Tag("true")) return {};
  std::map<uint32_t, std::span<const uint8_t>> In;
  for (size_t I = 0, N = F.U16(4); I < N; ++I) {
    const size_t At = 12 + 16 * I;
    In[F.U32(At)] = F.Bytes(F.U32(At + 8), F.U32(At + 12));
  }
  // Looking up a missing table adds an empty entry, so absent and empty tables fail alike.
  for (std::string_view Needed : {"head", "hhea", "hmtx", "maxp", "cmap", "EBLC", "EBDT", "OS/2"})
    if (In[Tag(Needed)].empty()) return {};
  if (F.Bad()) return {};
  const TReader Head(In[Tag("head")]), Hhea(In[Tag("hhea")]), Hmtx(In[Tag("hmtx")]),
      Maxp(In[Tag("maxp")]), Eblc(In[Tag("EBLC")]), Ebdt(In[Tag("EBDT")]);
  const size_t NumGlyphs = Maxp.U16(4);
  const size_t NumMetrics = Hhea.U16(34);
  const int UnitsPerEm = static_cast<int>(Head.U16(18));
  if (NumGlyphs == 0 || NumMetrics == 0 || UnitsPerEm == 0 || Eblc.U16(0) != 2) return {};

  std::vector<TStrikeFace> Faces;
  for (size_t I = 0, N = Eblc.U32(4); I < N && I < 64; ++I) {
    TStrike S;
    if (!ReadStrike(Eblc, Ebdt, 8 + 48 * I, NumGlyphs, S)) return {};
    if (Bold)
      for (TGlyph &G : S.Glyphs)
        if (G.Present) Embolden(G);
    // The face is made so that one em is the ascent; ReadStrike has refused an ascent of 0, so the
    // division in Units is sound.
    const int Ppem = S.Ascent;
    auto Units = [&](int Pixels) {
      // Rounds to the nearest unit, the same way for both signs. With an ascent of 13 and 2048
      // units per em, 7 pixels become (14336 + 6) / 13 = 1103.
      const int U = (std::abs(Pixels) * UnitsPerEm + Ppem / 2) / Ppem;
      return uint32_t(Pixels < 0 ? -U : U) & 0xFFFF;
    };

    std::map<uint32_t, std::vector<uint8_t>> Out;
    // A bitmap-only font's "glyf" holds at most an outline for the missing-glyph box, which
    // tells the font engines that the font has no outlines; it is kept as it is.
    for (std::string_view Kept : {"cmap", "maxp", "post", "glyf", "loca"})
      if (const auto T = In[Tag(Kept)]; !T.empty()) Out[Tag(Kept)].assign(T.begin(), T.end());
    TWriter Loc, Dat;
    if (!WriteStrike(S, Eblc, Ppem, Loc, Dat)) return {};
    Out[Tag("EBLC")] = std::move(Loc.B);
    Out[Tag("EBDT")] = std::move(Dat.B);

    // Advances in font units that give back the strike's pixels at its size.
    TWriter Metrics;
    int MaxAdvance = 0, Sum = 0, Counted = 0;
    for (size_t G = 0; G < NumGlyphs; ++G) {
      const TGlyph &E = S.Glyphs[G];
      const size_t M = std::min(G, NumMetrics - 1);
      const uint32_t Advance = E.Present ? Units(E.Advance) : Hmtx.U16(4 * M);
      const uint32_t Bearing = E.Present ? Units(E.BearingX) : Hmtx.U16(4 * M + 2);
      // Writes a full advance and bearing pair for each glyph, which is why the count in "hhea"
      // becomes NumGlyphs below.
      Metrics.U16(Advance), Metrics.U16(Bearing);
      if (E.Present) MaxAdvance = std::max(MaxAdvance, E.Advance);
      if (E.Present && E.Advance > 0) Sum += E.Advance, ++Counted;
    }
    Out[Tag("hmtx")] = std::move(Metrics.B);

    TWriter Hh;
    Hh.Put(In[Tag("hhea")]);
    Hh.Set16(10, Units(MaxAdvance));
    Hh.Set16(34, uint32_t(NumGlyphs));
    Out[Tag("hhea")] = std::move(Hh.B);

    TWriter He;
    He.Put(In[Tag("head")]);
    // Assemble needs this field zero; the old value belongs to the source font.
    He.Set32(8, 0);
    He.Set16(44, (Head.U16(44) & ~1u) | (Bold ? 1u : 0u));
    Out[Tag("head")] = std::move(He.B);

    TWriter Os;
    Os.Put(In[Tag("OS/2")]);
    if (Os.B.size() < 64) return {};
    // The average advance; for a font without outlines Qt reads it in pixels of the strike.
    Os.Set16(2, uint32_t(Counted ? (Sum + Counted / 2) / Counted : 0));
    Os.Set16(4, Bold ? 700 : 400);
    const uint32_t Italic = TReader(In[Tag("OS/2")]).U16(62) & 1u;
    // Bit 0 is italic, 0x20 bold and 0x40 regular, which may be set only when neither of the
    // others is. Bold italic gives 0x21.
    Os.Set16(62, Italic | (Bold ? 0x20u : Italic ? 0u : 0x40u));
    Out[Tag("OS/2")] = std::move(Os.B);

    Out[Tag("name")] = NameTable(Family, Bold);
    if (Head.Bad() || Hhea.Bad() || Hmtx.Bad() || Maxp.Bad()) return {};
    Faces.push_back({S.Ascent, S.Descent, Assemble(std::move(Out))});
  }
  return Faces;
}

std::vector<TStrikeMetrics> StrikeMetrics(std::span<const uint8_t> Font) {
  std::vector<TStrikeMetrics> Out;
  // The family name goes no further than this call, as the faces are only measured. They are not
  // emboldened, so the advances are the strike's own.
  const std::vector<TStrikeFace> Faces = SplitStrikes(Font, "Metrics", false);
  if (Faces.empty()) return Out;
  const TReader F(Font);
  std::span<const uint8_t> Cmap;
  for (size_t I = 0, N = F.U16(4); I < N; ++I)
    if (F.U32(12 + 16 * I) == Tag("cmap"))
      Cmap = F.Bytes(F.U32(12 + 16 * I + 8), F.U32(12 + 16 * I + 12));
  const TReader C(Cmap);
  // Each face holds the strike's advances in its own font units, one em to the ascent.
  for (const TStrikeFace &Face : Faces) {
    const TReader Own(Face.Font);
    std::map<uint32_t, TReader> T;
    for (size_t I = 0, N = Own.U16(4); I < N; ++I)
      T.emplace(Own.U32(12 + 16 * I),
                TReader(Own.Bytes(Own.U32(12 + 16 * I + 8), Own.U32(12 + 16 * I + 12))));
    const TReader &Head = T.at(Tag("head")), &Hhea = T.at(Tag("hhea")), &Hmtx = T.at(Tag("hmtx"));
    const int UnitsPerEm = static_cast<int>(Head.U16(18));
    const size_t NumMetrics = Hhea.U16(34);
    TStrikeMetrics M;
    M.Ascent = Face.Ascent;
    M.Descent = Face.Descent;
    // -1 marks a character with no glyph, which MetricTwin leaves alone; control characters keep
    // it too.
    M.Advances.fill(-1);
    for (uint32_t Ch = 0x20; Ch < 0x100; ++Ch) {
      const uint32_t G = GlyphOf(C, Ch);
      if (!G || Ch == 0x7F || (Ch >= 0x80 && Ch < 0xA0)) continue;
      const size_t K = std::min<size_t>(G, NumMetrics - 1);
      // Undoes the scaling of SplitStrikes: 1103 units at an ascent of 13 give (14339 + 1024) /
      // 2048 = 7 pixels again.
      M.Advances[Ch] =
          (static_cast<int>(Hmtx.U16(4 * K)) * Face.Ascent + UnitsPerEm / 2) / UnitsPerEm;
    }
    Out.push_back(M);
  }
  return Out;
}

// Makes a copy of an outline font whose Latin-1 characters advance as the strike's do, plus Extra
// pixels each, and whose lines are as high. Other glyphs keep their advances. The result is empty
// if a needed table is missing or the font has no outline for 'A'.
std::vector<uint8_t> MetricTwin(const TFontTables &Outline, const TStrikeMetrics &Strike, int Extra,
                                const std::string &Family, bool Bold) {
  std::map<uint32_t, std::vector<uint8_t>> In;
  // The outlines and what the font engines need to draw and hint them; the tables of kerning,
  // substitution and advances per size stay out.
  for (const char *Kept : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "post", "OS/2",
                           "cvt ", "fpgm", "prep", "gasp"})
    if (std::vector<uint8_t> T = Outline(Kept); !T.empty()) In[Tag(Kept)] = std::move(T);
  for (const char *Needed : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap", "OS/2"})
    if (!In.count(Tag(Needed))) return {};
  const TReader Head(In[Tag("head")]), Hhea(In[Tag("hhea")]), Maxp(In[Tag("maxp")]),
      Hmtx(In[Tag("hmtx")]), Loca(In[Tag("loca")]), Glyf(In[Tag("glyf")]), Cmap(In[Tag("cmap")]),
      Os2(In[Tag("OS/2")]);
  const size_t NumGlyphs = Maxp.U16(4), NumMetrics = Hhea.U16(34);
  const int UnitsPerEm = static_cast<int>(Head.U16(18));
  const bool LongLoca = Head.U16(50) != 0;
  const int Ppem = Strike.Ascent;
  // OS/2 is written up to byte 77 below, and the bearings past the last full metric are found by G
  // - NumMetrics, so both limits must hold first.
  if (NumGlyphs == 0 || NumMetrics == 0 || NumMetrics > NumGlyphs || UnitsPerEm == 0 || Ppem <= 0 ||
      Os2.Size() < 78 || Head.Bad() || Hhea.Bad() || Maxp.Bad())
    return {};
  auto Units = [&](int Pixels) { return (Pixels * UnitsPerEm + Ppem / 2) / Ppem; };
  auto Signed = [](uint32_t V) { return static_cast<int>(static_cast<int16_t>(V)); };

  struct TMetric {
    int Advance, Bearing, Width; // Width: of the outline's box, xMax - xMin
  };
  std::vector<TMetric> M(NumGlyphs);
  for (size_t G = 0; G < NumGlyphs; ++G) {
    const size_t K = std::min(G, NumMetrics - 1);
    M[G].Advance = static_cast<int>(Hmtx.U16(4 * K));
    // Glyphs past NumMetrics share the last advance and store only a 2-byte bearing after the
    // pairs: with 3 pairs, glyph 5 has its bearing at 12 + 4 = 16.
    M[G].Bearing = G < NumMetrics ? Signed(Hmtx.U16(4 * K + 2))
                                  : Signed(Hmtx.U16(4 * NumMetrics + 2 * (G - NumMetrics)));
    // The short form of "loca" stores half the offset. Two equal offsets mean a glyph without an
    // outline.
    const size_t From = LongLoca ? Loca.U32(4 * G) : 2 * Loca.U16(2 * G);
    const size_t To = LongLoca ? Loca.U32(4 * G + 4) : 2 * Loca.U16(2 * G + 2);
    M[G].Width = To > From ? Signed(Glyf.U16(From + 6)) - Signed(Glyf.U16(From + 2)) : 0;
  }
  // A bitmap-only font has no outline but for its missing-glyph box.
  if (const uint32_t A = GlyphOf(Cmap, 'A'); A == 0 || A >= NumGlyphs || M[A].Width <= 0) return {};
  if (Hmtx.Bad() || Loca.Bad() || Glyf.Bad()) return {};
  std::vector<bool> Done(NumGlyphs, false);
  long Sum = 0, Counted = 0;
  for (uint32_t Ch = 0x20; Ch < 0x100; ++Ch) {
    const uint32_t G = GlyphOf(Cmap, Ch);
    // A glyph shared by several characters takes the advance of the first and counts once in the
    // average.
    if (Strike.Advances[Ch] < 0 || !G || G >= NumGlyphs || Done[G]) continue;
    Done[G] = true;
    // The outline keeps its place in the middle of the advance it had.
    const int Advance = Units(Strike.Advances[Ch] + Extra);
    // Half the change goes to the left side, so this needs the old advance and must precede the
    // next line. From 1200 to 1103 units the bearing moves by -48.
    M[G].Bearing += (Advance - M[G].Advance) / 2;
    M[G].Advance = Advance;
    Sum += Strike.Advances[Ch] + Extra, ++Counted;
  }

  TWriter Metrics;
  int MaxAdvance = 0, MinLeft = 0x7FFF, MinRight = 0x7FFF, MaxExtent = -0x8000;
  for (const TMetric &E : M) {
    Metrics.U16(uint32_t(E.Advance)), Metrics.U16(uint32_t(E.Bearing) & 0xFFFF);
    MaxAdvance = std::max(MaxAdvance, E.Advance);
    // Glyphs without an outline count for the largest advance but not for the side bearings and
    // extent.
    if (E.Width <= 0) continue;
    MinLeft = std::min(MinLeft, E.Bearing);
    MinRight = std::min(MinRight, E.Advance - E.Bearing - E.Width);
    MaxExtent = std::max(MaxExtent, E.Bearing + E.Width);
  }
  // Moving the map leaves its tables where they are, so Head and Os2 can still be read until their
  // entries are replaced below.
  std::map<uint32_t, std::vector<uint8_t>> Out = std::move(In);
  Out[Tag("hmtx")] = std::move(Metrics.B);

  // The strike's line: its ascent above the baseline and its descent below, no gap between lines.
  const uint32_t Ascender = uint32_t(Units(Strike.Ascent)),
                 Descender = uint32_t(Units(Strike.Descent));
  TWriter Hh;
  Hh.Put(Out[Tag("hhea")]);
  // The ascender comes out as exactly one em. The descender is stored negative in 16 bits: 3
  // pixels at an ascent of 13 and 2048 units are 473, written as 0xFE27.
  Hh.Set16(4, Ascender), Hh.Set16(6, -Descender & 0xFFFF), Hh.Set16(8, 0);
  Hh.Set16(10, uint32_t(MaxAdvance)), Hh.Set16(12, uint32_t(MinLeft) & 0xFFFF);
  Hh.Set16(14, uint32_t(MinRight) & 0xFFFF), Hh.Set16(16, uint32_t(MaxExtent) & 0xFFFF);
  Hh.Set16(34, uint32_t(NumGlyphs));
  Out[Tag("hhea")] = std::move(Hh.B);

  TWriter Os;
  Os.Put(Out[Tag("OS/2")]);
  // Averages in pixels first and then converts to font units, unlike SplitStrikes, which stores
  // pixels here.
  Os.Set16(2, uint32_t(Counted ? Units(static_cast<int>((Sum + Counted / 2) / Counted)) : 0));
  Os.Set16(4, Bold ? 700 : 400);
  // The typographic line is the one to use, and it is the strike's.
  const uint32_t Italic = Os2.U16(62) & 1u;
  // 0x80 is the flag that tells programs to use the typographic line set next.
  Os.Set16(62, Italic | (Bold ? 0x20u : Italic ? 0u : 0x40u) | 0x80u);
  Os.Set16(68, Ascender), Os.Set16(70, -Descender & 0xFFFF), Os.Set16(72, 0);
  // These two are the Windows ascent and descent, where the descent is a positive number.
  Os.Set16(74, Ascender), Os.Set16(76, Descender);
  Out[Tag("OS/2")] = std::move(Os.B);

  TWriter He;
  He.Put(Out[Tag("head")]);
  He.Set32(8, 0);
  He.Set16(44, (Head.U16(44) & ~1u) | (Bold ? 1u : 0u));
  Out[Tag("head")] = std::move(He.B);

  Out[Tag("name")] = NameTable(Family, Bold);
  return Assemble(std::move(Out));
}

} // namespace backend

} // namespace kiv
