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

// A brush fills, or leaves what is beneath.
enum class KIV_UI_API TBrushStyle { bsSolid, bsClear };
// A pen draws solid, dashed or dotted lines, or none.
enum class KIV_UI_API TPenStyle { psSolid, psDash, psDot, psClear };
//@{
// The types of a brush's and a pen's Style properties.
extern KIV_UI_API const TTypeInfo TypeInfoBrushStyle;
extern KIV_UI_API const TTypeInfo TypeInfoPenStyle;
//@}

// What a canvas fills with: a colour, or nothing.
class KIV_UI_API TBrush : public TPersistent {
  KIV_CLASS(TBrush, TPersistent)

  TBrush() = default;
  //@{
  // The colour (white at first).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  //@}
  //@{
  // Whether the brush fills.
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  //@}
  void Assign(TPersistent *Source) override;
  // Fired after every change.
  TNotifyEvent OnChange;

private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = TBrushStyle::bsSolid;
};

// What a canvas draws lines and outlines with.
class KIV_UI_API TPen : public TPersistent {
  KIV_CLASS(TPen, TPersistent)

  TPen() = default;
  //@{
  // The colour (black at first).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  //@}
  //@{
  // The width in pixels (1 at first).
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  //@}
  //@{
  // Solid, dashed, dotted, or no line.
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  //@}
  void Assign(TPersistent *Source) override;
  // Fired after every change.
  TNotifyEvent OnChange;

private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = TPenStyle::psSolid;
};

class TBitmap;

// Drawing on a device context with a font, a brush and a pen.
class KIV_UI_API TCanvas : public TPersistent {
  KIV_CLASS(TCanvas, TPersistent)

  TCanvas();
  ~TCanvas() override;

  // The device context with the canvas's font (text colour), brush (background colour, opaque
  // for a solid brush) and pen selected.
  HDC Handle();
  // Puts the canvas on another device context (nullptr: none).
  void SetHandle(HDC Value);
  // Whether the canvas has a device context.
  bool HandleAllocated() const { return FHandle != nullptr; }

  //@{
  // The font; SetFont copies Value's attributes into it.
  TFont *Font() const { return FFont.get(); }
  void SetFont(TFont *Value) { FFont->Assign(Value); }
  //@}
  // The brush.
  TBrush *Brush() const { return FBrush.get(); }
  // The pen.
  TPen *Pen() const { return FPen.get(); }

  //@{
  // Filled with the brush and outlined with the pen; Right and Bottom are exclusive.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect &R) { Rectangle(R.Left, R.Top, R.Right, R.Bottom); }
  //@}
  // Fills R with the brush.
  void FillRect(const TRect &R);
  // A one-pixel frame just inside R, in the brush.
  void FrameRect(const TRect &R);
  // Moves the pen's position.
  void MoveTo(int X, int Y);
  // A line with the pen from its position to (X, Y), that end not drawn; (X, Y) becomes the
  // position.
  void LineTo(int X, int Y);
  // Text with its top left at (X, Y), in the font.
  void TextOut(int X, int Y, std::string_view Text);
  // TextOut clipped to R.
  void TextRect(const TRect &R, int X, int Y, std::string_view Text);
  //@{
  // Width and height in pixels of one line of text in the canvas font.
  int TextWidth(std::string_view Text);
  int TextHeight(std::string_view Text);
  //@}
  // The bitmap with its top left at (X, Y).
  void Draw(int X, int Y, TBitmap *Bitmap);
  // Source of Bitmap into Dest, the pixels of Color left out.
  void BrushCopy(const TRect &Dest, TBitmap *Bitmap, const TRect &Source, TColor Color);
  // The colour of a pixel; -1 where there is none to read.
  TColor Pixels(int X, int Y);

protected:
  // Gets a device context when the canvas has none and one is needed; nothing here.
  virtual void CreateHandle() {}
  // Selects the stock objects into the device context, in place of the canvas's.
  void DeselectHandles();
  // The device context; nullptr for none.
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
  //@{
  // The control whose canvas this is.
  TControl *Control() const { return FControl; }
  void SetControl(TControl *Value);
  //@}
  //@{
  // Puts the canvas on DC for a paint, and back (pairs nest).
  void Lock(HDC DC);
  void Unlock();
  //@}

protected:
  // Gets a DC of the control's window, clipped to the control for a graphic one.
  void CreateHandle() override;

private:
  void FreeDC();
  TControl *FControl = nullptr;
  HDC FOwnDC = nullptr;
  HWND FOwnWnd = nullptr;
  int FLocked = 0;
};

// A bitmap, loaded from the program's resources or given as a handle.
class KIV_UI_API TBitmap : public TPersistent {
  KIV_CLASS(TBitmap, TPersistent)

  TBitmap() = default;
  ~TBitmap() override;

  //@{
  // Loading by name: a missing resource fails with "Resource %s not found"; an empty name
  // empties the bitmap.
  const std::string &ResourceName() const { return FResourceName; }
  void SetResourceName(std::string_view Value);
  void LoadFromResourceName(HINSTANCE Instance, std::string_view Name);
  //@}

  //@{
  // The bitmap's handle; nullptr while it is empty.
  HBITMAP Handle() const { return FHandle; }
  void SetHandle(HBITMAP Value); // takes ownership
  //@}
  // Whether there is no bitmap.
  bool Empty() const { return FHandle == nullptr; }
  //@{
  // The size in pixels.
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  //@}
  // The colour of the bottom-left pixel, which the bitmap's drawing leaves out.
  TColor TransparentColor() const;
  void Assign(TPersistent *Source) override;

  // Fired after the bitmap changed.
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
  // Locks Canvas on DC until the lock goes.
  TCanvasLock(TControlCanvas *Canvas, HDC DC) : FCanvas(Canvas) { FCanvas->Lock(DC); }
  TCanvasLock(const TCanvasLock &) = delete;
  TCanvasLock &operator=(const TCanvasLock &) = delete;
  ~TCanvasLock() { FCanvas->Unlock(); }

private:
  TControlCanvas *FCanvas;
};

} // namespace kiv
