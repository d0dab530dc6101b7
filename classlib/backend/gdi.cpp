// Device contexts over QPainter, drawing objects, raster operations and text.
#include "backend.h"
#include "classicface.h"
#include "textlayout.h"

#include <kiv/core/charsets.h>
#include <kiv/core/resources.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiv {

namespace backend {
namespace {

enum class TObjKind { Brush, Pen, Font, Bitmap };
enum class TBrushStyle { Solid, Null, Pattern };

struct TGdiObj {
  TObjKind Kind = TObjKind::Brush;
  bool Stock = false;
  TBrushStyle BrushStyle = TBrushStyle::Solid;
  COLORREF Color = 0;
  QImage Pattern; // a pattern brush's own copy of its bitmap
  int PenStyle = PS_SOLID;
  int PenWidth = 1;
  LOGFONT Log;
  QFont Font;
  QImage Image; // a bitmap; monochrome ones are Format_Mono with 0 black, 1 white
};

std::unordered_map<uintptr_t, std::unique_ptr<TGdiObj>> &Objects() {
  static std::unordered_map<uintptr_t, std::unique_ptr<TGdiObj>> T;
  return T;
}
uintptr_t NextObject = 0x100000;

HGDIOBJ AddObject(std::unique_ptr<TGdiObj> O) {
  auto H = reinterpret_cast<HGDIOBJ>(NextObject++);
  Objects()[reinterpret_cast<uintptr_t>(H)] = std::move(O);
  return H;
}
TGdiObj *FindObject(HGDIOBJ H, TObjKind Kind) {
  auto It = Objects().find(reinterpret_cast<uintptr_t>(H));
  return It != Objects().end() && It->second->Kind == Kind ? It->second.get() : nullptr;
}
TGdiObj *FindAny(HGDIOBJ H) {
  auto It = Objects().find(reinterpret_cast<uintptr_t>(H));
  return It != Objects().end() ? It->second.get() : nullptr;
}

QImage MonoImage(int W, int H) {
  QImage I(W, H, QImage::Format_Mono);
  I.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  I.fill(0);
  return I;
}

QFont MakeFont(const LOGFONT &L) {
  // Where the classic dialog face's bitmap stand-in has no strike (or is not there), a face
  // with Arial's metrics comes closest to its widths, where the default sans face runs wider
  // and cuts captions off.
  static const bool Substituted = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    return true;
  }();
  (void)Substituted;
  const QString Face = ToQ(L.lfFaceName[0] ? L.lfFaceName : "MS Sans Serif");
  LONG H = L.lfHeight < 0 ? -L.lfHeight : L.lfHeight;
  const int Pixels = H > 0 ? static_cast<int>(H) : 13;
  QFont F(Face);
  // The stand-in has no italic strike; a sloping scalable face beats an upright bitmap one.
  if (!L.lfItalic && Face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
    if (const std::optional<QString> Classic = ClassicFamily(Pixels)) F.setFamily(*Classic);
  F.setPixelSize(Pixels);
  F.setWeight(
      static_cast<QFont::Weight>(std::clamp<LONG>(L.lfWeight ? L.lfWeight : 400, 100, 900)));
  F.setItalic(L.lfItalic);
  F.setUnderline(L.lfUnderline);
  F.setStrikeOut(L.lfStrikeOut);
  // Whole-pixel, additive advances: what is measured is what is drawn.
  F.setHintingPreference(QFont::PreferFullHinting);
  F.setKerning(false);
  return F;
}

HGDIOBJ Stock(int Index) {
  static std::unordered_map<int, HGDIOBJ> Made;
  if (auto It = Made.find(Index); It != Made.end()) return It->second;
  auto O = std::make_unique<TGdiObj>();
  O->Stock = true;
  switch (Index) {
  case WHITE_BRUSH: O->Color = 0xFFFFFF; break;
  case LTGRAY_BRUSH: O->Color = 0xC0C0C0; break;
  case GRAY_BRUSH: O->Color = 0x808080; break;
  case DKGRAY_BRUSH: O->Color = 0x404040; break;
  case BLACK_BRUSH: O->Color = 0; break;
  case NULL_BRUSH: O->BrushStyle = TBrushStyle::Null; break;
  case WHITE_PEN: O->Kind = TObjKind::Pen, O->Color = 0xFFFFFF; break;
  case BLACK_PEN: O->Kind = TObjKind::Pen; break;
  case NULL_PEN: O->Kind = TObjKind::Pen, O->PenStyle = PS_NULL; break;
  case SYSTEM_FONT:
  case DEFAULT_GUI_FONT:
    O->Kind = TObjKind::Font;
    O->Log.lfHeight = -11;
    std::strcpy(O->Log.lfFaceName, "MS Sans Serif");
    if (Index == SYSTEM_FONT) O->Log.lfWeight = FW_BOLD, O->Log.lfHeight = -13;
    O->Font = MakeFont(O->Log);
    break;
  case -1: // the 1 x 1 monochrome bitmap of a new memory DC
    O->Kind = TObjKind::Bitmap;
    O->Image = MonoImage(1, 1);
    break;
  default: return nullptr;
  }
  HGDIOBJ H = AddObject(std::move(O));
  Made[Index] = H;
  return H;
}

// ---- Device contexts
enum class TDCKind { Paint, Window, Memory };

struct TDCState {
  QPoint Origin;
  bool HasClip = false;
  QRect Clip; // device coordinates
  COLORREF Text = 0;
  COLORREF Bk = 0xFFFFFF;
  int BkMode = OPAQUE;
  HGDIOBJ Brush = nullptr, Pen = nullptr, Font = nullptr;
  QPoint Pos;
};

struct TDC {
  TDCKind Kind = TDCKind::Window;
  HWND Wnd = nullptr;
  QPainter *Borrowed = nullptr;
  // While drawing in a paint: the area it paints (device coordinates), beyond which nothing
  // the DC draws would show.
  std::optional<QRect> Bound;
  std::unique_ptr<QPainter> Own;
  QImage Scratch; // where a DC draws that has nothing to show its drawing on
  HGDIOBJ Bitmap = nullptr;
  TDCState S;
  std::vector<TDCState> Saved;

  QImage *Target() {
    if (Kind == TDCKind::Memory)
      if (TGdiObj *B = FindObject(Bitmap, TObjKind::Bitmap)) return &B->Image;
    return &Scratch;
  }
  QPainter *Painter() {
    if (Borrowed) return Borrowed;
    if (!Own) {
      QImage *T = Target();
      if (T->format() == QImage::Format_Mono) *T = T->convertToFormat(QImage::Format_RGB32);
      Own = std::make_unique<QPainter>(T);
    }
    return Own.get();
  }
  void EndOwn() { Own.reset(); }
};

std::unordered_map<uintptr_t, std::unique_ptr<TDC>> &DCs() {
  static std::unordered_map<uintptr_t, std::unique_ptr<TDC>> T;
  return T;
}
uintptr_t NextDC = 0x200000;

TDC *FindDC(HDC H) {
  auto It = DCs().find(reinterpret_cast<uintptr_t>(H));
  return It == DCs().end() ? nullptr : It->second.get();
}

HDC AddDC(std::unique_ptr<TDC> D) {
  D->S.Brush = Stock(WHITE_BRUSH);
  D->S.Pen = Stock(BLACK_PEN);
  D->S.Font = Stock(DEFAULT_GUI_FONT);
  auto H = reinterpret_cast<HDC>(NextDC++);
  DCs()[reinterpret_cast<uintptr_t>(H)] = std::move(D);
  return H;
}

bool Selected(HGDIOBJ H) {
  for (auto &[Id, D] : DCs()) {
    auto Uses = [H](const TDCState &S) { return S.Brush == H || S.Pen == H || S.Font == H; };
    if (D->Bitmap == H || Uses(D->S)) return true;
    for (const TDCState &S : D->Saved)
      if (Uses(S)) return true;
  }
  return false;
}

// Where the DC's drawing can show, in device coordinates: its clip, within the area of the
// paint it draws in; none when it may draw anywhere.
std::optional<QRect> EffectiveClip(const TDC *D) {
  if (!D->S.HasClip) return D->Bound;
  return D->Bound ? D->S.Clip.intersected(*D->Bound) : D->S.Clip;
}

// The painter with the DC's origin and clip applied, ready for one drawing call.
QPainter *Ready(TDC *D) {
  QPainter *P = D->Painter();
  if (!P || !P->isActive()) return nullptr;
  P->resetTransform();
  P->translate(D->S.Origin);
  if (const std::optional<QRect> Clip = EffectiveClip(D))
    P->setClipRect(Clip->translated(-D->S.Origin), Qt::ReplaceClip);
  else
    P->setClipping(false);
  P->setCompositionMode(QPainter::CompositionMode_SourceOver);
  P->setRenderHint(QPainter::Antialiasing, false);
  P->setBrushOrigin(0, 0);
  return P;
}

// A monochrome pattern's 0 bits take the text colour and its 1 bits the background colour.
QImage ColoredMono(const QImage &Mono, COLORREF Zero, COLORREF One) {
  QImage I = Mono.convertToFormat(QImage::Format_Mono);
  I.setColorTable({ToQColor(Zero).rgb(), ToQColor(One).rgb()});
  return I.convertToFormat(QImage::Format_RGB32);
}

// A pattern brush lays one bit on each pixel of the display, whatever the scale: a stipple is a
// halftone, and only the display's own pixels keep it a crisp checkerboard at a scale such as 1.5.
void ScaleToDisplayPixels(TDC *D, QBrush &Pattern) {
  const QPainter *P = D->Painter();
  if (const qreal Ratio = P && P->device() ? P->device()->devicePixelRatioF() : 1; Ratio != 1)
    Pattern.setTransform(QTransform::fromScale(1 / Ratio, 1 / Ratio));
}

bool BrushOf(TDC *D, HBRUSH H, QBrush &Out) {
  TGdiObj *B = FindObject(H, TObjKind::Brush);
  if (!B || B->BrushStyle == TBrushStyle::Null) return false;
  if (B->BrushStyle == TBrushStyle::Pattern) {
    Out = QBrush(ColoredMono(B->Pattern, D->S.Text, D->S.Bk));
    ScaleToDisplayPixels(D, Out);
  } else {
    Out = QBrush(ToQColor(B->Color));
  }
  return true;
}

// Over a window that lets the screen show through its unpainted pixels, an AND acts on what
// lies beneath, which the program cannot read: with white it keeps it, with black it blackens
// it. A pattern of those two colours is then painted over, its white left out; that is the AND
// on painted pixels too. False for a pattern of other colours, which has no such form.
bool SeeThroughAnd(TDC *D, HBRUSH H, QBrush &Out) {
  TWnd *W = D->Kind == TDCKind::Memory ? nullptr : FindWnd(D->Wnd);
  TGdiObj *B = FindObject(H, TObjKind::Brush);
  if (!W || !W->SeeThrough || !B || B->BrushStyle != TBrushStyle::Pattern) return false;
  auto Keyed = [](COLORREF C) -> std::optional<QRgb> {
    if (C == 0xFFFFFF) return qRgba(0, 0, 0, 0);
    if (C == 0) return qRgba(0, 0, 0, 255);
    return std::nullopt;
  };
  const std::optional<QRgb> Zero = Keyed(D->S.Text), One = Keyed(D->S.Bk);
  if (!Zero || !One) return false;
  QImage I = B->Pattern.convertToFormat(QImage::Format_Mono);
  I.setColorTable({*Zero, *One});
  Out = QBrush(I.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  ScaleToDisplayPixels(D, Out);
  return true;
}

bool PenOf(TDC *D, QPen &Out) {
  TGdiObj *P = FindObject(D->S.Pen, TObjKind::Pen);
  if (!P || P->PenStyle == PS_NULL) return false;
  Out = QPen(ToQColor(P->Color), P->PenWidth <= 1 ? 0 : P->PenWidth);
  Out.setStyle(P->PenStyle == PS_DASH  ? Qt::DashLine
               : P->PenStyle == PS_DOT ? Qt::DotLine
                                       : Qt::SolidLine);
  return true;
}

// A pen one pixel wide draws whole pixels of the program, whatever the scale. Qt's cosmetic pen
// is one pixel of the device: on a scaled screen it draws a thin line along the top or left of
// the pixels it should cover, and a box's frame sits inside its right and bottom edges. There
// the stroke is drawn at scale 1 and its pixels filled as a brush fills them, so that a frame
// lies on the fill's outer pixels. Bounds: the program's pixels the stroke can touch.
template <class TDraw> void StrokeInPixels(QPainter *P, const QPen &Pen, QRect Bounds, TDraw Draw) {
  const qreal Ratio = P->device() ? P->device()->devicePixelRatioF() : 1;
  P->setPen(Pen);
  P->setBrush(Qt::NoBrush);
  if (Ratio == 1 || !Pen.isCosmetic() || Bounds.isEmpty()) {
    Draw(P);
    return;
  }
  QImage Stroke(Bounds.size(), QImage::Format_ARGB32_Premultiplied);
  Stroke.fill(Qt::transparent);
  {
    QPainter S(&Stroke);
    S.translate(-Bounds.topLeft());
    S.setPen(Pen);
    Draw(&S);
  }
  // Each row's runs of pixels, a run that goes on straight below it grown downwards: a frame's
  // side is one rectangle.
  std::vector<QRect> Open, Row;
  for (int Y = 0; Y <= Stroke.height(); ++Y) {
    Row.clear();
    const auto *Line =
        Y < Stroke.height() ? reinterpret_cast<const QRgb *>(Stroke.constScanLine(Y)) : nullptr;
    for (int X = 0; Line && X < Stroke.width();) {
      if (!qAlpha(Line[X])) {
        ++X;
        continue;
      }
      const int From = X;
      while (X < Stroke.width() && qAlpha(Line[X])) ++X;
      Row.push_back(QRect(From, Y, X - From, 1));
    }
    for (QRect &Run : Row)
      for (QRect &Above : Open)
        if (Above.left() == Run.left() && Above.width() == Run.width()) {
          Run.setTop(Above.top());
          Above = QRect();
        }
    for (const QRect &Done : Open)
      if (!Done.isNull()) P->fillRect(Done.translated(Bounds.topLeft()), Pen.color());
    Open.swap(Row);
  }
}

QFont DCFont(TDC *D) {
  TGdiObj *F = FindObject(D->S.Font, TObjKind::Font);
  return F ? F->Font : FindObject(Stock(DEFAULT_GUI_FONT), TObjKind::Font)->Font;
}

QRect Normal(int X, int Y, int W, int H) {
  if (W < 0) X += W, W = -W;
  if (H < 0) Y += H, H = -H;
  return QRect(X, Y, W, H);
}

// The source of a block transfer: a memory DC's bitmap, in colour.
bool SourceImage(TDC *Src, TDC *Dest, QImage &Out) {
  if (!Src || Src->Kind != TDCKind::Memory) return false;
  TGdiObj *B = FindObject(Src->Bitmap, TObjKind::Bitmap);
  if (!B) return false;
  Src->EndOwn();
  Out = B->Image.format() == QImage::Format_Mono ? ColoredMono(B->Image, Dest->S.Text, Dest->S.Bk)
                                                 : B->Image.convertToFormat(QImage::Format_ARGB32);
  return true;
}

void DrawLine(QPainter *P, TDC *D, const QFontMetrics &FM, int X, int Y, const TTextLine &L) {
  QString T = ToQ(L.Text);
  if (D->S.BkMode == OPAQUE && L.Width > 0)
    P->fillRect(X, Y, L.Width, FM.height(), ToQColor(D->S.Bk));
  P->setPen(ToQColor(D->S.Text));
  P->drawText(X, Y + FM.ascent(), T);
  if (L.Underline >= 0 && static_cast<size_t>(L.Underline) < L.Text.size()) {
    // The underlined character is a byte index into UTF-8: the whole character is marked.
    const std::string_view Line = L.Text;
    const auto At = static_cast<size_t>(L.Underline);
    size_t End = At;
    char32_t C;
    if (!NextCodePoint(Line, End, C)) End = At + 1;
    int UX = X + FM.horizontalAdvance(ToQ(Line.substr(0, At)));
    int UW = FM.horizontalAdvance(ToQ(Line.substr(At, End - At)));
    P->fillRect(UX, Y + FM.ascent() + 1, UW, 1, ToQColor(D->S.Text));
  }
}

// A rich text laid out in a font at a width (-1: no wrapping). The latest text is kept, read:
// measuring, painting and finding a link lay out the same text again and again, at one width or
// two. It goes with the application, before the fonts it holds do.
QTextDocument *RichLayout(const QString &Html, const QFont &F, int Width) {
  static QPointer<QTextDocument> Doc;
  static QString Read;
  if (Doc && Read == Html && Doc->defaultFont() == F) {
    if (Doc->textWidth() != Width) Doc->setTextWidth(Width);
    return Doc;
  }
  if (!Doc) {
    Doc = new QTextDocument(QCoreApplication::instance());
    Doc->setUndoRedoEnabled(false);
    // The caller's rectangle is the text's own: no margin of the document's around it.
    Doc->setDocumentMargin(0);
    // Lines break between words only, as DrawText breaks them.
    QTextOption Wrap = Doc->defaultTextOption();
    Wrap.setWrapMode(QTextOption::WordWrap);
    Doc->setDefaultTextOption(Wrap);
    // Links in the classic colour, whatever the program's palette says.
    Doc->setDefaultStyleSheet(QStringLiteral("a { color: #0000FF; text-decoration: underline }"));
  }
  Doc->setDefaultFont(F);
  Doc->setHtml(Html);
  // The classic face has no italic: italic runs take the scalable face that an italic font of
  // the classic face's name takes (MakeFont).
  if (IsClassicFamily(F.family())) {
    QTextCharFormat Sloped;
    Sloped.setFontFamilies({QStringLiteral("MS Sans Serif")});
    QTextCursor C(Doc);
    for (QTextBlock B = Doc->begin(); B.isValid(); B = B.next())
      for (auto It = B.begin(); !It.atEnd(); ++It)
        if (const QTextFragment Run = It.fragment(); Run.charFormat().fontItalic()) {
          C.setPosition(Run.position());
          C.setPosition(Run.position() + Run.length(), QTextCursor::KeepAnchor);
          C.mergeCharFormat(Sloped);
        }
  }
  Doc->setTextWidth(Width);
  Read = Html;
  return Doc;
}

QTextDocument *RichLayout(TDC *D, const char *Text, const TRect &R, UINT Format) {
  return RichLayout(QString::fromUtf8(Text ? Text : ""), DCFont(D),
                    (Format & DT_WORDBREAK) ? std::max(1, int(R.Width())) : -1);
}

} // namespace

QFont FontOf(HFONT F) {
  TGdiObj *O = FindObject(F, TObjKind::Font);
  return O ? O->Font : FindObject(Stock(DEFAULT_GUI_FONT), TObjKind::Font)->Font;
}
HFONT DefaultGuiFont() {
  return Stock(DEFAULT_GUI_FONT);
}
HBRUSH StockNullBrush() {
  return Stock(NULL_BRUSH);
}

HDC CreatePaintDC(TWnd *W, QPainter *Painter) {
  auto D = std::make_unique<TDC>();
  D->Kind = TDCKind::Paint;
  D->Wnd = W ? W->Handle : nullptr;
  D->Borrowed = Painter;
  // Only the window's own paint has an area; an item's painter (owner-drawn lists) has its own.
  if (Painter && W && Painter == W->PaintPainter) D->Bound = W->PaintRect;
  if (!Painter)
    D->Scratch =
        QImage(std::max(1, W && W->Widget ? W->Widget->width() : 1),
               std::max(1, W && W->Widget ? W->Widget->height() : 1), QImage::Format_RGB32);
  return AddDC(std::move(D));
}

void ReleasePaintDC(HDC DC) {
  DCs().erase(reinterpret_cast<uintptr_t>(DC));
}

void DetachPainter(QPainter *Painter) {
  for (auto &[Id, D] : DCs())
    if (D->Borrowed == Painter) {
      D->Borrowed = nullptr;
      D->Scratch = QImage(1, 1, QImage::Format_RGB32);
    }
}

} // namespace backend

using namespace backend;

// ---- Objects
HGDIOBJ GetStockObject(int Index) {
  return Index >= 0 ? Stock(Index) : nullptr;
}

HBRUSH CreateSolidBrush(COLORREF Color) {
  auto O = std::make_unique<TGdiObj>();
  O->Color = Color & 0xFFFFFF;
  return AddObject(std::move(O));
}

HBRUSH CreatePatternBrush(HBITMAP Bitmap) {
  TGdiObj *B = FindObject(Bitmap, TObjKind::Bitmap);
  if (!B || B->Image.isNull()) return nullptr;
  auto O = std::make_unique<TGdiObj>();
  O->BrushStyle = TBrushStyle::Pattern;
  O->Pattern = B->Image.format() == QImage::Format_Mono
                   ? B->Image.copy()
                   : B->Image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  return AddObject(std::move(O));
}

HPEN CreatePen(int Style, int Width, COLORREF Color) {
  auto O = std::make_unique<TGdiObj>();
  O->Kind = TObjKind::Pen;
  O->PenStyle = Style;
  O->PenWidth = std::max(1, Width);
  O->Color = Color & 0xFFFFFF;
  return AddObject(std::move(O));
}

HFONT CreateFontIndirect(const LOGFONT *Font) {
  if (!Font) return nullptr;
  EnsureApplication();
  auto O = std::make_unique<TGdiObj>();
  O->Kind = TObjKind::Font;
  O->Log = *Font;
  O->Log.lfFaceName[LF_FACESIZE - 1] = 0;
  O->Font = MakeFont(O->Log);
  return AddObject(std::move(O));
}

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT Bpp, const void *Bits) {
  if (Width <= 0 || Height <= 0 || Width > 16384 || Height > 16384) return nullptr;
  const auto *In = static_cast<const uint8_t *>(Bits);
  auto O = std::make_unique<TGdiObj>();
  O->Kind = TObjKind::Bitmap;
  UINT Depth = Planes * Bpp;
  // Rows are padded to 16 bits.
  const int Row = ((Width * static_cast<int>(Depth) + 15) / 16) * 2;
  if (Depth == 1) {
    O->Image = MonoImage(Width, Height);
    if (In)
      for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
          O->Image.setPixel(X, Y, (In[Y * Row + X / 8] >> (7 - X % 8)) & 1);
  } else if (Depth == 24 || Depth == 32) {
    O->Image = QImage(Width, Height, QImage::Format_RGB32);
    O->Image.fill(Qt::black);
    const int Step = static_cast<int>(Depth) / 8;
    if (In)
      for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) {
          const uint8_t *Px = In + Y * Row + X * Step;
          O->Image.setPixel(X, Y, qRgb(Px[2], Px[1], Px[0]));
        }
  } else {
    return nullptr;
  }
  return AddObject(std::move(O));
}

HBITMAP CreateCompatibleBitmap(HDC, int Width, int Height) {
  if (Width <= 0 || Height <= 0 || Width > 16384 || Height > 16384) return nullptr;
  auto O = std::make_unique<TGdiObj>();
  O->Kind = TObjKind::Bitmap;
  O->Image = QImage(Width, Height, QImage::Format_RGB32);
  O->Image.fill(Qt::black);
  return AddObject(std::move(O));
}

HBITMAP LoadBitmap(HINSTANCE Instance, const char *Name) {
  if (Instance != HInstance || !Name || IS_INTRESOURCE(Name)) return nullptr;
  std::span<const uint8_t> Data;
  if (!FindResource("BITMAP", Name, Data)) return nullptr;
  QImage I;
  if (!I.loadFromData(Data.data(), static_cast<int>(Data.size()), "BMP")) return nullptr;
  auto O = std::make_unique<TGdiObj>();
  O->Kind = TObjKind::Bitmap;
  O->Image = I.convertToFormat(QImage::Format_RGB32);
  return AddObject(std::move(O));
}

int GetObject(HGDIOBJ Object, int Size, void *Buffer) {
  TGdiObj *B = FindObject(Object, TObjKind::Bitmap);
  if (!B || !Buffer || Size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP BM;
  BM.bmWidth = B->Image.width();
  BM.bmHeight = B->Image.height();
  BM.bmBitsPixel = B->Image.format() == QImage::Format_Mono ? 1 : 24;
  BM.bmWidthBytes = ((BM.bmWidth * BM.bmBitsPixel + 15) / 16) * 2;
  std::memcpy(Buffer, &BM, sizeof BM);
  return sizeof BM;
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  TDC *D = FindDC(DC);
  TGdiObj *O = FindAny(Object);
  if (!D || !O) return nullptr;
  HGDIOBJ Old = nullptr;
  switch (O->Kind) {
  case TObjKind::Brush: Old = D->S.Brush, D->S.Brush = Object; break;
  case TObjKind::Pen: Old = D->S.Pen, D->S.Pen = Object; break;
  case TObjKind::Font: Old = D->S.Font, D->S.Font = Object; break;
  case TObjKind::Bitmap:
    if (D->Kind != TDCKind::Memory) return nullptr;
    D->EndOwn();
    Old = D->Bitmap;
    D->Bitmap = Object;
    break;
  }
  return Old;
}

BOOL DeleteObject(HGDIOBJ Object) {
  TGdiObj *O = FindAny(Object);
  if (!O) return FALSE;
  if (O->Stock) return TRUE;
  if (Selected(Object)) return FALSE;
  Objects().erase(reinterpret_cast<uintptr_t>(Object));
  return TRUE;
}

// ---- Device contexts
HDC CreateCompatibleDC(HDC) {
  EnsureApplication();
  auto D = std::make_unique<TDC>();
  D->Kind = TDCKind::Memory;
  D->Bitmap = Stock(-1);
  return AddDC(std::move(D));
}

BOOL DeleteDC(HDC DC) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  D->EndOwn();
  DCs().erase(reinterpret_cast<uintptr_t>(DC));
  return TRUE;
}

HDC GetDC(HWND H) {
  EnsureApplication();
  TWnd *W = FindWnd(H);
  auto D = std::make_unique<TDC>();
  D->Kind = TDCKind::Window;
  D->Wnd = W ? W->Handle : nullptr;
  if (W && W->PaintPainter)
    D->Borrowed = W->PaintPainter, D->Bound = W->PaintRect;
  else
    D->Scratch =
        QImage(std::max(1, W && W->Widget ? W->Widget->width() : 1),
               std::max(1, W && W->Widget ? W->Widget->height() : 1), QImage::Format_RGB32);
  return AddDC(std::move(D));
}

int ReleaseDC(HWND, HDC DC) {
  TDC *D = FindDC(DC);
  if (!D || D->Kind == TDCKind::Memory) return 0;
  DCs().erase(reinterpret_cast<uintptr_t>(DC));
  return 1;
}

HDC BeginPaint(HWND H, PAINTSTRUCT *PS) {
  TWnd *W = FindWnd(H);
  if (!W || !PS) return nullptr;
  HDC DC = CreatePaintDC(W, W->PaintPainter);
  PS->hdc = DC;
  QRect R = W->PaintPainter ? W->PaintRect : (W->Widget ? W->Widget->rect() : QRect());
  PS->rcPaint = Bounds(R.x(), R.y(), R.width(), R.height());
  PS->fErase = SendMessage(H, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0) ? FALSE : TRUE;
  return DC;
}

BOOL EndPaint(HWND, const PAINTSTRUCT *PS) {
  if (!PS || !FindDC(PS->hdc)) return FALSE;
  ReleasePaintDC(PS->hdc);
  return TRUE;
}

int SaveDC(HDC DC) {
  TDC *D = FindDC(DC);
  if (!D) return 0;
  D->Saved.push_back(D->S);
  return static_cast<int>(D->Saved.size());
}

BOOL RestoreDC(HDC DC, int Saved) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  int Level = Saved < 0 ? static_cast<int>(D->Saved.size()) + 1 + Saved : Saved;
  if (Level < 1 || Level > static_cast<int>(D->Saved.size())) return FALSE;
  D->S = D->Saved[static_cast<size_t>(Level - 1)];
  D->Saved.resize(static_cast<size_t>(Level - 1));
  return TRUE;
}

BOOL SetViewportOrgEx(HDC DC, int X, int Y, TPoint *Old) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  if (Old) *Old = Point(D->S.Origin.x(), D->S.Origin.y());
  D->S.Origin = QPoint(X, Y);
  return TRUE;
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  TDC *D = FindDC(DC);
  if (!D) return 0;
  QRect R = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1)).translated(D->S.Origin);
  D->S.Clip = D->S.HasClip ? D->S.Clip.intersected(R) : R;
  D->S.HasClip = true;
  return D->S.Clip.isEmpty() ? 1 : 2;
}

int SetBkMode(HDC DC, int Mode) {
  TDC *D = FindDC(DC);
  if (!D || (Mode != TRANSPARENT && Mode != OPAQUE)) return 0;
  int Old = D->S.BkMode;
  D->S.BkMode = Mode;
  return Old;
}
COLORREF SetBkColor(HDC DC, COLORREF C) {
  TDC *D = FindDC(DC);
  if (!D) return CLR_INVALID;
  return std::exchange(D->S.Bk, C & 0xFFFFFF);
}
COLORREF SetTextColor(HDC DC, COLORREF C) {
  TDC *D = FindDC(DC);
  if (!D) return CLR_INVALID;
  return std::exchange(D->S.Text, C & 0xFFFFFF);
}
// ---- Drawing
BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  QRect R = Normal(X, Y, Width, Height);
  QBrush B;
  bool HasBrush = BrushOf(D, D->S.Brush, B);
  QPainter *P = Ready(D);
  if (!P) return FALSE;
  switch (Rop) {
  case BLACKNESS: P->fillRect(R, Qt::black); return TRUE;
  case WHITENESS: P->fillRect(R, Qt::white); return TRUE;
  case DSTINVERT:
    P->setCompositionMode(QPainter::RasterOp_NotDestination);
    P->fillRect(R, Qt::black);
    return TRUE;
  case PATCOPY:
    if (HasBrush) P->fillRect(R, B);
    return TRUE;
  case PATINVERT:
  case PATAND:
    if (!HasBrush) return TRUE;
    if (Rop == PATAND && SeeThroughAnd(D, D->S.Brush, B)) {
      P->fillRect(R, B);
      return TRUE;
    }
    P->setCompositionMode(Rop == PATAND ? QPainter::RasterOp_SourceAndDestination
                                        : QPainter::RasterOp_SourceXorDestination);
    P->fillRect(R, B);
    return TRUE;
  default: return FALSE;
  }
}

static BOOL Blit(HDC Dest, QRect To, HDC Src, QRect From, DWORD Rop, const COLORREF *Key) {
  TDC *D = FindDC(Dest);
  TDC *S = FindDC(Src);
  QImage Img;
  if (!D || !SourceImage(S, D, Img)) return FALSE;
  From.translate(S->S.Origin);
  if (Key) {
    QRgb K = ToQColor(*Key).rgb() & 0xFFFFFF;
    for (int Y = 0; Y < Img.height(); ++Y) {
      auto *Line = reinterpret_cast<QRgb *>(Img.scanLine(Y));
      for (int X = 0; X < Img.width(); ++X)
        if ((Line[X] & 0xFFFFFF) == K) Line[X] = 0;
    }
  }
  QPainter *P = Ready(D);
  if (!P) return FALSE;
  switch (Rop) {
  case SRCAND: P->setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
  case SRCPAINT: P->setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
  case SRCINVERT: P->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
  default: break;
  }
  P->drawImage(To, Img, From);
  return TRUE;
}

BOOL BitBlt(HDC Dest, int X, int Y, int W, int H, HDC Src, int SX, int SY, DWORD Rop) {
  if (Rop == PATCOPY || Rop == BLACKNESS || Rop == WHITENESS || Rop == DSTINVERT)
    return PatBlt(Dest, X, Y, W, H, Rop);
  return Blit(Dest, QRect(X, Y, W, H), Src, QRect(SX, SY, W, H), Rop, nullptr);
}

BOOL TransparentBlt(HDC Dest, int X, int Y, int W, int H, HDC Src, int SX, int SY, int SW, int SH,
                    COLORREF Transparent) {
  return Blit(Dest, QRect(X, Y, W, H), Src, QRect(SX, SY, SW, SH), SRCCOPY, &Transparent);
}

BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  if (Right < Left) std::swap(Left, Right);
  if (Bottom < Top) std::swap(Top, Bottom);
  QBrush B;
  QPen Pen;
  bool HasBrush = BrushOf(D, D->S.Brush, B), HasPen = PenOf(D, Pen);
  QPainter *P = Ready(D);
  if (!P) return FALSE;
  if (HasBrush) P->fillRect(QRect(Left, Top, Right - Left, Bottom - Top), B);
  if (HasPen && Right - Left > 0 && Bottom - Top > 0)
    StrokeInPixels(P, Pen, QRect(Left, Top, Right - Left, Bottom - Top), [&](QPainter *On) {
      On->drawRect(Left, Top, Right - Left - 1, Bottom - Top - 1);
    });
  return TRUE;
}

int FillRect(HDC DC, const TRect *R, HBRUSH Brush) {
  TDC *D = FindDC(DC);
  QBrush B;
  if (!D || !R || !BrushOf(D, Brush, B)) return 0;
  QPainter *P = Ready(D);
  if (!P) return 0;
  P->fillRect(QRect(R->Left, R->Top, R->Width(), R->Height()), B);
  return 1;
}

int FrameRect(HDC DC, const TRect *R, HBRUSH Brush) {
  TDC *D = FindDC(DC);
  QBrush B;
  if (!D || !R || !BrushOf(D, Brush, B) || R->Width() <= 0 || R->Height() <= 0) return 0;
  QPainter *P = Ready(D);
  if (!P) return 0;
  P->fillRect(R->Left, R->Top, R->Width(), 1, B);
  P->fillRect(R->Left, R->Bottom - 1, R->Width(), 1, B);
  P->fillRect(R->Left, R->Top, 1, R->Height(), B);
  P->fillRect(R->Right - 1, R->Top, 1, R->Height(), B);
  return 1;
}

BOOL MoveToEx(HDC DC, int X, int Y, TPoint *Old) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  if (Old) *Old = Point(D->S.Pos.x(), D->S.Pos.y());
  D->S.Pos = QPoint(X, Y);
  return TRUE;
}

BOOL LineTo(HDC DC, int X, int Y) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  QPen Pen;
  QPoint From = D->S.Pos, To(X, Y);
  D->S.Pos = To;
  if (!PenOf(D, Pen)) return TRUE;
  QPainter *P = Ready(D);
  if (!P) return FALSE;
  // The end point is not drawn.
  QPoint Step((To.x() > From.x()) - (To.x() < From.x()), (To.y() > From.y()) - (To.y() < From.y()));
  if (From == To) return TRUE;
  const QPoint End = From.x() == To.x() || From.y() == To.y() ? To - Step : To;
  const QRect Bounds(QPoint(std::min(From.x(), End.x()), std::min(From.y(), End.y())),
                     QPoint(std::max(From.x(), End.x()), std::max(From.y(), End.y())));
  StrokeInPixels(P, Pen, Bounds, [&](QPainter *On) { On->drawLine(From, End); });
  return TRUE;
}

COLORREF GetPixel(HDC DC, int X, int Y) {
  TDC *D = FindDC(DC);
  if (!D || D->Borrowed) return CLR_INVALID;
  D->EndOwn();
  const QImage *I = D->Target();
  QPoint P = QPoint(X, Y) + D->S.Origin;
  if (!I->valid(P)) return CLR_INVALID;
  return FromQColor(QColor(I->pixel(P)));
}

// ---- Text
BOOL GetTextMetrics(HDC DC, TEXTMETRIC *M) {
  TDC *D = FindDC(DC);
  if (!D || !M) return FALSE;
  QFontMetrics FM(DCFont(D));
  M->tmHeight = FM.height();
  M->tmAscent = FM.ascent();
  M->tmDescent = FM.descent();
  M->tmInternalLeading = std::max(0, FM.height() - DCFont(D).pixelSize());
  M->tmExternalLeading = std::max(0, FM.leading());
  M->tmAveCharWidth = FM.averageCharWidth();
  M->tmMaxCharWidth = FM.maxWidth();
  return TRUE;
}

namespace {
struct TStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view S) const { return std::hash<std::string_view>()(S); }
};

// Widths of runs of text, by font. The same words come back at every paint (a label, the popup
// measured at its show and drawn at its paint) and shaping them is the dearest part of laying
// text out; the fonts' advances are whole pixels, so a width once known stays true.
class TWidthCache {
public:
  explicit TWidthCache(const QFont &F) : FM(F) {
    static std::unordered_map<QString, TWidths> ByFont;
    // The same font as the last time (the common case: the controls of a form) is found without
    // making its key, which costs more than most measurements.
    // (Never destroyed: a font outliving the application would be let go after Qt's fonts.)
    static QFont &LastFont = *new QFont;
    static TWidths *Last = nullptr;
    if (!Last || !(F == LastFont)) {
      if (ByFont.size() > 64) ByFont.clear();
      Last = &ByFont[F.key()];
      LastFont = F;
    }
    Widths = Last;
    if (Widths->size() > 8192) Widths->clear();
  }
  int operator()(std::string_view S) {
    auto It = Widths->find(S);
    if (It != Widths->end()) return It->second;
    int W = FM.horizontalAdvance(ToQ(S));
    Widths->emplace(std::string(S), W);
    return W;
  }
  const QFontMetrics FM;

private:
  using TWidths = std::unordered_map<std::string, int, TStringHash, std::equal_to<>>;
  TWidths *Widths;
};
} // namespace

namespace {
// The lines of a long text laid out last. A popup measures its text as it shows and draws the
// same text at its paint, in the width of its widest line: a line takes the words that fit, so
// any width from the widest line up to the one measured in gives the same lines.
const std::vector<TTextLine> &LaidOut(std::string_view Text, const QFont &F,
                                      const TTextLayoutOptions &O, TWidthCache &Width) {
  struct TLast {
    std::string Text;
    QString Font;
    TTextLayoutOptions O;
    int Widest = 0;
    std::vector<TTextLine> Lines;
  };
  static TLast Last;
  static std::vector<TTextLine> Short;
  auto Measure = [&Width](std::string_view S) { return Width(S); };
  // Short texts (captions, labels) are laid out again: that is quick, and they come and go.
  if (Text.size() < 1024) return Short = LayoutText(Text, O, Measure);
  const QString Font = F.key();
  const bool SameWidth = !O.WordBreak || O.SingleLine || O.MaxWidth == Last.O.MaxWidth ||
                         (Last.Widest <= O.MaxWidth && O.MaxWidth <= Last.O.MaxWidth);
  if (Text == Last.Text && Font == Last.Font && O.WordBreak == Last.O.WordBreak &&
      O.SingleLine == Last.O.SingleLine && O.Prefix == Last.O.Prefix && SameWidth)
    return Last.Lines;
  Last.Lines = LayoutText(Text, O, Measure);
  Last.Text = std::string(Text);
  Last.Font = Font;
  Last.O = O;
  Last.Widest = 0;
  for (const TTextLine &L : Last.Lines) Last.Widest = std::max(Last.Widest, L.Width);
  return Last.Lines;
}
} // namespace

static std::string_view TextArg(const char *Text, int Count) {
  if (!Text) return {};
  if (Count < 0) return Text;
  return std::string_view(Text, strnlen(Text, static_cast<size_t>(Count)));
}

BOOL GetTextExtentPoint(HDC DC, const char *Text, int Count, TSize *Size) {
  TDC *D = FindDC(DC);
  if (!D || !Size) return FALSE;
  TWidthCache Width(DCFont(D));
  Size->cx = Width(TextArg(Text, Count));
  Size->cy = Width.FM.height();
  return TRUE;
}

BOOL TextOut(HDC DC, int X, int Y, const char *Text, int Count) {
  TDC *D = FindDC(DC);
  if (!D) return FALSE;
  QFont F = DCFont(D);
  QFontMetrics FM(F);
  TTextLine L;
  L.Text = std::string(TextArg(Text, Count));
  L.Width = FM.horizontalAdvance(ToQ(L.Text));
  QPainter *P = Ready(D);
  if (!P) return FALSE;
  P->setFont(F);
  DrawLine(P, D, FM, X, Y, L);
  return TRUE;
}

int DrawText(HDC DC, const char *Text, int Count, TRect *R, UINT Format) {
  TDC *D = FindDC(DC);
  if (!D || !R) return 0;
  QFont F = DCFont(D);
  TWidthCache Width(F);
  const QFontMetrics &FM = Width.FM;
  TTextLayoutOptions O;
  O.WordBreak = Format & DT_WORDBREAK;
  O.SingleLine = Format & DT_SINGLELINE;
  O.Prefix = !(Format & DT_NOPREFIX);
  O.MaxWidth = R->Width();
  const std::vector<TTextLine> &Lines = LaidOut(TextArg(Text, Count), F, O, Width);
  const int LH = FM.height();
  const int Height = LH * static_cast<int>(Lines.size());
  if (Format & DT_CALCRECT) {
    int Width = 0;
    for (const TTextLine &L : Lines) Width = std::max(Width, L.Width);
    R->Right = static_cast<SHORT>(R->Left + Width);
    R->Bottom = static_cast<SHORT>(R->Top + Height);
    return Height;
  }
  int Y = R->Top;
  if (O.SingleLine && (Format & DT_BOTTOM))
    Y = R->Bottom - LH;
  else if (O.SingleLine && (Format & DT_VCENTER))
    Y = R->Top + (R->Height() - LH) / 2;
  SaveDC(DC);
  if (!(Format & DT_NOCLIP)) IntersectClipRect(DC, R->Left, R->Top, R->Right, R->Bottom);
  QPainter *P = Ready(D);
  // Lines wholly above or below where the drawing can show are not drawn: a long text in a
  // window larger than the screen shows a few of them.
  int ShownTop = INT_MIN, ShownBottom = INT_MAX;
  if (const std::optional<QRect> Clip = EffectiveClip(D)) {
    ShownTop = Clip->top() - D->S.Origin.y();
    ShownBottom = Clip->bottom() + 1 - D->S.Origin.y();
  }
  if (P) {
    P->setFont(F);
    for (const TTextLine &L : Lines) {
      if (Y + LH <= ShownTop || Y >= ShownBottom) {
        Y += LH;
        continue;
      }
      int X = R->Left;
      if (Format & DT_RIGHT)
        X = R->Right - L.Width;
      else if (Format & DT_CENTER)
        X = R->Left + (R->Width() - L.Width) / 2;
      DrawLine(P, D, FM, X, Y, L);
      Y += LH;
    }
  }
  RestoreDC(DC, -1);
  return Height;
}

int DrawRichText(HDC DC, const char *Text, TRect *R, UINT Format) {
  TDC *D = FindDC(DC);
  if (!D || !R) return 0;
  QTextDocument *Doc = RichLayout(D, Text, *R, Format);
  const int Height = static_cast<int>(std::ceil(Doc->size().height()));
  if (Format & DT_CALCRECT) {
    R->Right = static_cast<SHORT>(R->Left + static_cast<int>(std::ceil(Doc->idealWidth())));
    R->Bottom = static_cast<SHORT>(R->Top + Height);
    return Height;
  }
  SaveDC(DC);
  if (!(Format & DT_NOCLIP)) IntersectClipRect(DC, R->Left, R->Top, R->Right, R->Bottom);
  if (QPainter *P = Ready(D)) {
    P->translate(R->Left, R->Top);
    QAbstractTextDocumentLayout::PaintContext Context;
    Context.palette.setColor(QPalette::Text, ToQColor(D->S.Text));
    // Only what can show is laid out into pixels: a long text in a tall window draws a part.
    if (const std::optional<QRect> Clip = EffectiveClip(D))
      Context.clip = QRectF(Clip->translated(-D->S.Origin - QPoint(R->Left, R->Top)));
    Doc->documentLayout()->draw(P, Context);
  }
  RestoreDC(DC, -1);
  return Height;
}

std::string RichTextLinkAt(HDC DC, const char *Text, const TRect *R, UINT Format, TPoint Point) {
  TDC *D = FindDC(DC);
  if (!D || !R) return {};
  QTextDocument *Doc = RichLayout(D, Text, *R, Format);
  return FromQ(Doc->documentLayout()->anchorAt(QPointF(Point.X - R->Left, Point.Y - R->Top)));
}

std::string RichTextPlain(const char *Text) {
  QTextDocument Doc;
  Doc.setHtml(QString::fromUtf8(Text ? Text : ""));
  return FromQ(Doc.toPlainText());
}

} // namespace kiv
