/*
 * Draws on a GDI device context through a canvas that owns a font, a brush and a pen, and manages
 * the bitmaps that can be copied onto it. Drawing and measuring calls start with Handle(), which
 * obtains a DC if none is set and then selects the current attributes into it, so a changed colour
 * or style takes effect at the next call. The control canvas decides where the DC comes from: one
 * lent through Lock for the length of a paint, or one it gets itself and must give back in FreeDC.
 */
#include <kiv/ui/canvas.h>

#include <kiv/ui/controls.h>

#include <cstring>
#include <map>
#include <tuple>

namespace kiv {

namespace {
// The names stand in the order of the enum's values, as do the pen names below; keep both in step
// with the enums in the header.
constexpr std::string_view BrushStyleNames[] = {"bsSolid", "bsClear"};
constexpr std::string_view PenStyleNames[] = {"psSolid", "psDash", "psDot", "psClear"};

COLORREF RGBOf(TColor C) {
  return static_cast<COLORREF>(ColorToRGB(C));
}
} // namespace

const TTypeInfo TypeInfoBrushStyle = MakeEnumType("TBrushStyle", BrushStyleNames);
const TTypeInfo TypeInfoPenStyle = MakeEnumType("TPenStyle", PenStyleNames);

// Looks the font up by name, height, style and pitch and creates a GDI font only on a miss. The
// handle belongs to the cache and is shared, so callers must not delete it. Colour is not part of
// the key because it is set on the DC, not on the font.
HFONT FontHandle(const TFont *Font) {
  using TKey = std::tuple<std::string, int, uint32_t, int>;
  static std::map<TKey, HFONT> Cache;
  if (!Font) return nullptr;
  TKey K{Font->Name(), Font->Height(), Font->Style().Bits(), static_cast<int>(Font->Pitch())};
  if (auto It = Cache.find(K); It != Cache.end()) return It->second;
  LOGFONT L;
  L.lfHeight = Font->Height();
  L.lfWeight = Font->Style().Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
  L.lfItalic = Font->Style().Contains(TFontStyle::fsItalic);
  L.lfUnderline = Font->Style().Contains(TFontStyle::fsUnderline);
  L.lfStrikeOut = Font->Style().Contains(TFontStyle::fsStrikeOut);
  std::strncpy(L.lfFaceName, Font->Name().c_str(), LF_FACESIZE - 1);
  HFONT H = CreateFontIndirect(&L);
  Cache[K] = H;
  return H;
}

// ---------------------------------------------------------------------------------------------
TClass TBrush::StaticClass() {
  // The defaults repeat the field initialisers of the class, with 0 standing for bsSolid; change
  // both together.
  static const TPropInfo Props[] = {
      OrdProp<&TBrush::Color, &TBrush::SetColor>("Color", &TypeInfoColor).WithDefault(clWhite),
      OrdProp<&TBrush::Style, &TBrush::SetStyle>("Style", &TypeInfoBrushStyle).WithDefault(0),
  };
  static const TClassInfo Info("TBrush", TPersistent::StaticClass(), nullptr, Props);
  return &Info;
}
void TBrush::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  OnChange(this);
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  OnChange(this);
}
// Copies the fields directly rather than through the setters, so OnChange runs once, after both
// values are in place. It runs even if nothing differed.
void TBrush::Assign(TPersistent *Source) {
  if (!Is<TBrush>(Source)) return TPersistent::Assign(Source);
  auto *B = static_cast<TBrush *>(Source);
  FColor = B->FColor;
  FStyle = B->FStyle;
  OnChange(this);
}

TClass TPen::StaticClass() {
  static const TPropInfo Props[] = {
      OrdProp<&TPen::Color, &TPen::SetColor>("Color", &TypeInfoColor).WithDefault(clBlack),
      OrdProp<&TPen::Width, &TPen::SetWidth>("Width", &TypeInfoInteger).WithDefault(1),
      OrdProp<&TPen::Style, &TPen::SetStyle>("Style", &TypeInfoPenStyle).WithDefault(0),
  };
  static const TClassInfo Info("TPen", TPersistent::StaticClass(), nullptr, Props);
  return &Info;
}
void TPen::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  OnChange(this);
}
void TPen::SetWidth(int Value) {
  // A width below 1 is ignored and the old one stays, without an exception.
  if (Value < 1 || FWidth == Value) return;
  FWidth = Value;
  OnChange(this);
}
void TPen::SetStyle(TPenStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  OnChange(this);
}
void TPen::Assign(TPersistent *Source) {
  if (!Is<TPen>(Source)) return TPersistent::Assign(Source);
  auto *P = static_cast<TPen *>(Source);
  FColor = P->FColor;
  FWidth = P->FWidth;
  FStyle = P->FStyle;
  OnChange(this);
}

// ---------------------------------------------------------------------------------------------
TClass TCanvas::StaticClass() {
  static const TClassInfo Info("TCanvas", TPersistent::StaticClass(), nullptr);
  return &Info;
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()),
      FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() {
  // The DC must let go of the brush and pen before they are deleted. The font is not deleted here,
  // since it belongs to the cache of FontHandle.
  DeselectHandles();
  if (FBrushHandle) DeleteObject(FBrushHandle);
  if (FPenHandle) DeleteObject(FPenHandle);
}

HDC TCanvas::Handle() {
  if (!FHandle) CreateHandle();
  // Tested again because CreateHandle may leave FHandle null, as the base version does; callers
  // must therefore expect a null DC.
  if (FHandle) RealizeObjects();
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  // The old DC is left with stock objects, so it no longer refers to this canvas's brush and pen.
  // The canvas does not release it, and the new DC gets its objects at the next Handle().
  DeselectHandles();
  FHandle = Value;
}

// Makes a new brush and pen on each call and deletes the previous ones only after the new ones are
// selected, because a GDI object must not be deleted while a DC holds it.
void TCanvas::RealizeObjects() {
  SelectObject(FHandle, FontHandle(FFont.get()));
  SetTextColor(FHandle, RGBOf(FFont->Color()));
  HBRUSH OldBrush = FBrushHandle;
  FBrushHandle =
      FBrush->Style() == TBrushStyle::bsClear ? nullptr : CreateSolidBrush(RGBOf(FBrush->Color()));
  // A clear brush has no handle of its own: the stock null brush keeps Rectangle from filling, and
  // FillRect and FrameRect test FBrushHandle and draw nothing.
  SelectObject(FHandle, FBrushHandle ? FBrushHandle : GetStockObject(NULL_BRUSH));
  SetBkColor(FHandle, RGBOf(FBrush->Color()));
  SetBkMode(FHandle, FBrush->Style() == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
  if (OldBrush) DeleteObject(OldBrush);
  HPEN OldPen = FPenHandle;
  // Indexed by the TPenStyle value, so the order must match the enum: psDot is 2 and gives PS_DOT.
  static constexpr int PenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_NULL};
  FPenHandle =
      CreatePen(PenStyles[static_cast<int>(FPen->Style())], FPen->Width(), RGBOf(FPen->Color()));
  SelectObject(FHandle, FPenHandle);
  if (OldPen) DeleteObject(OldPen);
}

void TCanvas::DeselectHandles() {
  if (!FHandle) return;
  SelectObject(FHandle, GetStockObject(WHITE_BRUSH));
  SelectObject(FHandle, GetStockObject(BLACK_PEN));
  SelectObject(FHandle, GetStockObject(DEFAULT_GUI_FONT));
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (HDC DC = Handle()) kiv::Rectangle(DC, X1, Y1, X2, Y2);
}

void TCanvas::FillRect(const TRect &R) {
  HDC DC = Handle();
  if (DC && FBrushHandle) kiv::FillRect(DC, &R, FBrushHandle);
}

void TCanvas::FrameRect(const TRect &R) {
  HDC DC = Handle();
  if (DC && FBrushHandle) kiv::FrameRect(DC, &R, FBrushHandle);
}

void TCanvas::MoveTo(int X, int Y) {
  if (HDC DC = Handle()) MoveToEx(DC, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  if (HDC DC = Handle()) kiv::LineTo(DC, X, Y);
}

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
  std::string S(Text);
  if (HDC DC = Handle()) kiv::TextOut(DC, X, Y, S.c_str(), static_cast<int>(S.size()));
}

void TCanvas::TextRect(const TRect &R, int X, int Y, std::string_view Text) {
  HDC DC = Handle();
  if (!DC) return;
  // The saved state brings the former clip region back; without it, later drawing on this DC would
  // stay confined to R.
  int Saved = SaveDC(DC);
  IntersectClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
  std::string S(Text);
  kiv::TextOut(DC, X, Y, S.c_str(), static_cast<int>(S.size()));
  RestoreDC(DC, Saved);
}

int TCanvas::TextWidth(std::string_view Text) {
  TSize S;
  std::string T(Text);
  HDC DC = Handle();
  return DC && GetTextExtentPoint(DC, T.c_str(), static_cast<int>(T.size()), &S) ? S.cx : 0;
}

int TCanvas::TextHeight(std::string_view Text) {
  TSize S;
  std::string T(Text);
  HDC DC = Handle();
  return DC && GetTextExtentPoint(DC, T.c_str(), static_cast<int>(T.size()), &S) ? S.cy : 0;
}

namespace {
// Runs Fn with a memory DC that holds the bitmap.
template <class F> void WithBitmapDC(HDC Dest, TBitmap *B, F &&Fn) {
  if (!Dest || !B || B->Empty()) return;
  HDC Mem = CreateCompatibleDC(Dest);
  HGDIOBJ Old = SelectObject(Mem, B->Handle());
  Fn(Mem);
  // The bitmap has to leave the memory DC before that is deleted; it still belongs to B and can be
  // selected into only one DC at a time.
  SelectObject(Mem, Old);
  DeleteDC(Mem);
}
} // namespace

// Copies every pixel, those of the TransparentColor too; BrushCopy is the call that leaves a
// colour out.
void TCanvas::Draw(int X, int Y, TBitmap *Bitmap) {
  HDC DC = Handle();
  WithBitmapDC(DC, Bitmap, [&](HDC Mem) {
    BitBlt(DC, X, Y, Bitmap->Width(), Bitmap->Height(), Mem, 0, 0, SRCCOPY);
  });
}

// Stretches when the rectangles differ in size: a 16 by 16 Source in a 32 by 32 Dest is drawn at
// double size.
void TCanvas::BrushCopy(const TRect &Dest, TBitmap *Bitmap, const TRect &Source, TColor Color) {
  HDC DC = Handle();
  WithBitmapDC(DC, Bitmap, [&](HDC Mem) {
    TransparentBlt(DC, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Mem, Source.Left,
                   Source.Top, Source.Width(), Source.Height(), RGBOf(Color));
  });
}

TColor TCanvas::Pixels(int X, int Y) {
  HDC DC = Handle();
  COLORREF C = DC ? GetPixel(DC, X, Y) : CLR_INVALID;
  // Without a DC, or for a point outside the clip region, the result is -1.
  return C == CLR_INVALID ? -1 : static_cast<TColor>(C);
}

// ---------------------------------------------------------------------------------------------
TClass TControlCanvas::StaticClass() {
  static const TClassInfo Info("TControlCanvas", TCanvas::StaticClass(), nullptr);
  return &Info;
}

TControlCanvas::~TControlCanvas() {
  // Has to happen here, since the base destructor knows nothing of the DC obtained from the
  // window.
  FreeDC();
}

void TControlCanvas::SetControl(TControl *Value) {
  FreeDC();
  FControl = Value;
}

void TControlCanvas::FreeDC() {
  if (!FOwnDC) return;
  // Deselects the canvas's objects while the DC is still valid, so this comes before ReleaseDC.
  if (FHandle == FOwnDC) SetHandle(nullptr);
  ReleaseDC(FOwnWnd, FOwnDC);
  FOwnDC = nullptr;
  FOwnWnd = nullptr;
}

void TControlCanvas::Lock(HDC DC) {
  // The outermost Lock gives back a DC the canvas got itself; otherwise CreateHandle would later
  // overwrite FOwnDC and the old one would never be released.
  if (FLocked++ == 0) FreeDC();
  SetHandle(DC);
}

void TControlCanvas::Unlock() {
  // Only the last Unlock drops the lent DC. After that, the next Handle() gets one from the window
  // again.
  if (FLocked > 0 && --FLocked == 0) SetHandle(nullptr);
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  auto *W = dynamic_cast<TWinControl *>(FControl);
  TWinControl *Host = W ? W : FControl->Parent();
  if (!Host) return;
  FOwnWnd = Host->Handle();
  FOwnDC = GetDC(FOwnWnd);
  if (!W) {
    // A control without a window draws on its parent's DC. With Left 30 and Top 40, its point (0,
    // 0) lands on (30, 40) of the parent. The clip rectangle is in logical coordinates, so the
    // origin must be moved first.
    SetViewportOrgEx(FOwnDC, FControl->Left(), FControl->Top(), nullptr);
    IntersectClipRect(FOwnDC, 0, 0, FControl->Width(), FControl->Height());
  }
  SetHandle(FOwnDC);
}

// ---------------------------------------------------------------------------------------------
TClass TBitmap::StaticClass() {
  static const TPropInfo Props[] = {
      StrProp<&TBitmap::ResourceName, &TBitmap::SetResourceName>("ResourceName"),
  };
  static const TClassInfo Info("TBitmap", TPersistent::StaticClass(), nullptr, Props);
  return &Info;
}

TBitmap::~TBitmap() {
  if (FHandle) DeleteObject(FHandle);
}

void TBitmap::SetHandle(HBITMAP Value) {
  // Setting the handle already held must not go on, or the bitmap would be deleted while still in
  // use.
  if (FHandle == Value) return;
  if (FHandle) DeleteObject(FHandle);
  FHandle = Value;
  BITMAP BM;
  if (Value && GetObject(Value, sizeof BM, &BM))
    FWidth = BM.bmWidth, FHeight = BM.bmHeight;
  else
    FWidth = FHeight = 0;
  Changed();
}

void TBitmap::LoadFromResourceName(HINSTANCE Instance, std::string_view Name) {
  std::string N(Name);
  HBITMAP H = LoadBitmap(Instance, N.c_str());
  // Thrown before any field changes, so a failed load keeps the old bitmap and name.
  if (!H) throw EResNotFound(Format("Resource %s not found", {Name}));
  // Set before SetHandle, so that an OnChange handler already sees the new name.
  FResourceName = N;
  SetHandle(H);
}

void TBitmap::SetResourceName(std::string_view Value) {
  if (Value.empty()) {
    FResourceName.clear();
    SetHandle(nullptr);
    return;
  }
  LoadFromResourceName(HInstance, Value);
}

TColor TBitmap::TransparentColor() const {
  if (!FHandle) return static_cast<TColor>(0x1FFFFFFF); // no colour: nothing is transparent
  HDC Mem = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Mem, FHandle);
  // Rows count from the top, so the bottom-left pixel is at y = FHeight - 1: row 15 for a height
  // of 16.
  COLORREF C = GetPixel(Mem, 0, FHeight - 1);
  SelectObject(Mem, Old);
  DeleteDC(Mem);
  return static_cast<TColor>(C & 0xFFFFFF);
}

// A null source and an empty bitmap both clear this one. Otherwise it ends up with a handle of its
// own, so each object deletes only what it owns.
void TBitmap::Assign(TPersistent *Source) {
  if (!Source) {
    FResourceName.clear();
    SetHandle(nullptr);
    return;
  }
  if (!Is<TBitmap>(Source)) return TPersistent::Assign(Source);
  auto *B = static_cast<TBitmap *>(Source);
  if (B == this) return;
  if (B->Empty()) {
    FResourceName.clear();
    SetHandle(nullptr);
    return;
  }
  HDC Src = CreateCompatibleDC(nullptr), Dst = CreateCompatibleDC(nullptr);
  HBITMAP Copy = CreateCompatibleBitmap(Src, B->Width(), B->Height());
  HGDIOBJ OldS = SelectObject(Src, B->FHandle), OldD = SelectObject(Dst, Copy);
  BitBlt(Dst, 0, 0, B->Width(), B->Height(), Src, 0, 0, SRCCOPY);
  SelectObject(Src, OldS);
  SelectObject(Dst, OldD);
  DeleteDC(Src);
  DeleteDC(Dst);
  FResourceName = B->FResourceName;
  SetHandle(Copy);
}

} // namespace kiv
