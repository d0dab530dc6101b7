// Drawing surfaces: TCanvas over a device context with its font, brush and pen; TControlCanvas
// for a control's window (a graphic control's part of its parent's window); TBitmap, a bitmap
// loaded from a BITMAP resource (a BMP file) named by its published ResourceName.
#pragma once

#include <memory>

#include <string>

#include <kiv/core/graphics.h>
#include <kiv/core/persistent.h>
#include <kiv/ui/export.h>
#include <kiv/winapi/wingdi.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

class TControl;

enum class KIV_UI_API TBrushStyle { bsSolid, bsClear };
enum class KIV_UI_API TPenStyle { psSolid, psDash, psDot, psClear };
extern KIV_UI_API const TTypeInfo TypeInfoBrushStyle;
extern KIV_UI_API const TTypeInfo TypeInfoPenStyle;

class KIV_UI_API TBrush : public TPersistent {
  KIV_CLASS(TBrush, TPersistent)

  TBrush() = default;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  void Assign(TPersistent *Source) override;
  TNotifyEvent OnChange;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

class KIV_UI_API TPen : public TPersistent {
  KIV_CLASS(TPen, TPersistent)

  TPen() = default;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  void Assign(TPersistent *Source) override;
  TNotifyEvent OnChange;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
};

class TBitmap;

class KIV_UI_API TCanvas : public TPersistent {
  KIV_CLASS(TCanvas, TPersistent)

  TCanvas();
  ~TCanvas() override;

  // The device context with the canvas's font (text colour), brush (background colour, opaque
  // for a solid brush) and pen selected.
  HDC Handle();
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont *Font() const { return FFont.get(); }
  void SetFont(TFont *Value) { FFont->Assign(Value); }
  TBrush *Brush() const { return FBrush.get(); }
  TPen *Pen() const { return FPen.get(); }

  // Filled with the brush and outlined with the pen; Right and Bottom are exclusive.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect &R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  void FillRect(const TRect &R);
  void FrameRect(const TRect &R);
  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void TextOut(int X, int Y, std::string_view Text);
  void TextRect(const TRect &R, int X, int Y, std::string_view Text);
  // Width and height in pixels of one line of text in the canvas font.
  int TextWidth(std::string_view Text);
  int TextHeight(std::string_view Text);
  void Draw(int X, int Y, TBitmap *Bitmap);
  // Source of Bitmap into Dest, the pixels of Color left out.
  void BrushCopy(const TRect &Dest, TBitmap *Bitmap, const TRect &Source, TColor Color);
  TColor Pixels(int X, int Y);

protected:
  virtual void CreateHandle() {}
  void DeselectHandles();
  HDC FHandle = nullptr;

private:
  void RealizeObjects();
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  HBRUSH FBrushHandle = nullptr;
  HPEN FPenHandle = nullptr;
};

// The canvas of a control. While the control paints it draws on the DC it was given; at other
// times it gets a DC of the control's window (measurements work, drawings are not shown).
class KIV_UI_API TControlCanvas : public TCanvas {
  KIV_CLASS(TControlCanvas, TCanvas)

  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl *Control() const { return FControl; }
  void SetControl(TControl *Value);
  void Lock(HDC DC);
  void Unlock();

protected:
  void CreateHandle() override;

private:
  void FreeDC();
  TControl *FControl = nullptr;
  HDC FOwnDC = nullptr;
  HWND FOwnWnd = nullptr;
  int FLocked = 0;
};

class KIV_UI_API TBitmap : public TPersistent {
  KIV_CLASS(TBitmap, TPersistent)

  TBitmap() = default;
  ~TBitmap() override;

  // Loading by name: a missing resource fails with "Resource %s not found"; an empty name
  // empties the bitmap.
  const std::string &ResourceName() const { return FResourceName; }
  void SetResourceName(std::string_view Value);
  void LoadFromResourceName(HINSTANCE Instance, std::string_view Name);

  HBITMAP Handle() const { return FHandle; }
  void SetHandle(HBITMAP Value); // takes ownership
  bool Empty() const { return FHandle == nullptr; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The colour of the bottom-left pixel, which the bitmap's drawing leaves out.
  TColor TransparentColor() const;
  void Assign(TPersistent *Source) override;

  TNotifyEvent OnChange;

private:
  void Changed() { OnChange(this); }
  std::string FResourceName;
  HBITMAP FHandle = nullptr;
  int FWidth = 0, FHeight = 0;
};

// A font handle for a font's attributes, shared by every user of the same attributes.
KIV_UI_API HFONT FontHandle(const TFont *Font);

// Holds a control canvas on a DC for the length of a paint.
class KIV_UI_API TCanvasLock {
public:
  TCanvasLock(TControlCanvas *Canvas, HDC DC) : FCanvas(Canvas) { FCanvas->Lock(DC); }
  TCanvasLock(const TCanvasLock &) = delete;
  TCanvasLock &operator=(const TCanvasLock &) = delete;
  ~TCanvasLock() { FCanvas->Unlock(); }

private:
  TControlCanvas *FCanvas;
};

} // namespace kiv
