// Drawing: device contexts, brushes, pens, fonts, bitmaps, text and raster operations.
#pragma once

#include <kiv/winapi/export.h>
#include <kiv/winapi/wintypes.h>

namespace kiv {

//@{
// The red, green and blue parts of a colour.
constexpr BYTE GetRValue(COLORREF C) {
  return static_cast<BYTE>(C & 0xFF);
}
constexpr BYTE GetGValue(COLORREF C) {
  return static_cast<BYTE>((C >> 8) & 0xFF);
}
constexpr BYTE GetBValue(COLORREF C) {
  return static_cast<BYTE>((C >> 16) & 0xFF);
}
//@}
// No colour: what colour calls return when they fail.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---- Stock objects
//@{
// GetStockObject's brushes, pens and fonts, as the classic platform numbers them.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5; // paints nothing
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEFAULT_GUI_FONT = 17;
//@}
// A stock object: never deleted.
KIV_WINAPI_API HGDIOBJ GetStockObject(int Index);

// ---- Objects
//@{
// Pen styles, as the classic platform numbers them.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;
//@}
// A brush of one colour.
KIV_WINAPI_API HBRUSH CreateSolidBrush(COLORREF Color);
// A monochrome bitmap's 0 bits take the DC's text colour and its 1 bits its background colour.
KIV_WINAPI_API HBRUSH CreatePatternBrush(HBITMAP Bitmap);
// A pen of the style (PS_*), width in pixels and colour.
KIV_WINAPI_API HPEN CreatePen(int Style, int Width, COLORREF Color);

//@{
// The size of LOGFONT's face name, and the weights normal and bold.
inline constexpr int LF_FACESIZE = 32;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
//@}
// A font's attributes, for CreateFontIndirect.
struct KIV_WINAPI_API LOGFONT {
  LONG lfHeight = 0; // negative: character height in pixels; positive: cell height
  //@{
  // The fields of the classic structure.
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
  //@}
};
// A face that is not installed stands in with the nearest installed one at the same pixel
// height. Metrics are whole pixels and additive (no kerning), so measuring agrees with drawing.
KIV_WINAPI_API HFONT CreateFontIndirect(const LOGFONT *Font);

// Rows of Bits are padded to 16 bits; monochrome bitmaps (1 plane, 1 bit) and 24/32-bit ones.
KIV_WINAPI_API HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitsPerPixel,
                                    const void *Bits);
// A bitmap of the DC's colour format.
KIV_WINAPI_API HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height);
// The program's "BITMAP" resource of that name (a BMP file); nullptr when missing or unreadable.
KIV_WINAPI_API HBITMAP LoadBitmap(HINSTANCE Instance, const char *Name);
// A bitmap's attributes, as GetObject tells them.
struct KIV_WINAPI_API BITMAP {
  //@{
  // The fields of the classic structure.
  LONG bmType = 0;
  LONG bmWidth = 0;
  LONG bmHeight = 0;
  LONG bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void *bmBits = nullptr;
  //@}
};
KIV_WINAPI_API int GetObject(HGDIOBJ Object, int Size, void *Buffer); // BITMAP for a bitmap
KIV_WINAPI_API HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object); // returns the object it replaces
KIV_WINAPI_API BOOL DeleteObject(HGDIOBJ Object); // stock objects and objects still selected stay

// ---- Device contexts
KIV_WINAPI_API HDC
CreateCompatibleDC(HDC DC); // a memory DC; select a bitmap into it to draw on the bitmap
// Deletes a DC of CreateCompatibleDC.
KIV_WINAPI_API BOOL DeleteDC(HDC DC);
// Saves the DC's state (objects, colours, origin, clipping) on its stack; the saved state's
// number, for RestoreDC.
KIV_WINAPI_API int SaveDC(HDC DC);
KIV_WINAPI_API BOOL RestoreDC(HDC DC, int Saved); // -1: the latest
// Moves the origin of the DC's coordinates to (X, Y); Old, if given, receives the previous one.
KIV_WINAPI_API BOOL SetViewportOrgEx(HDC DC, int X, int Y, TPoint *Old);
// Narrows the DC's clipping to its part inside the rectangle.
KIV_WINAPI_API int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom);

//@{
// Background modes: text and hatched lines leave their background as it is, or fill it with
// the background colour.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
//@}
//@{
// Sets the DC's background mode, background colour or text colour; the previous one.
KIV_WINAPI_API int SetBkMode(HDC DC, int Mode);
KIV_WINAPI_API COLORREF SetBkColor(HDC DC, COLORREF Color);
KIV_WINAPI_API COLORREF SetTextColor(HDC DC, COLORREF Color);

// ---- Drawing
//@}
//@{
// Raster operations of BitBlt and PatBlt, as the classic platform numbers them.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr DWORD PATAND = 0x00A000C9; // DPa: destination AND pattern
//@}
// Fills the rectangle with the selected brush, combined with the destination by Rop.
KIV_WINAPI_API BOOL PatBlt(HDC DC, int X, int Y, int Width, int Height, DWORD Rop);
// Copies the rectangle from Src at (SrcX, SrcY), combined with the destination by Rop.
KIV_WINAPI_API BOOL BitBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX,
                           int SrcY, DWORD Rop);
// Copies with the pixels of colour Transparent left out.
KIV_WINAPI_API BOOL TransparentBlt(HDC Dest, int X, int Y, int Width, int Height, HDC Src, int SrcX,
                                   int SrcY, int SrcWidth, int SrcHeight, COLORREF Transparent);
// Fills with the selected brush and outlines with the selected pen, inside (Left, Top) to
// (Right - 1, Bottom - 1).
KIV_WINAPI_API BOOL Rectangle(HDC DC, int Left, int Top, int Right, int Bottom);
// Fills R with Brush.
KIV_WINAPI_API int FillRect(HDC DC, const TRect *R, HBRUSH Brush);
// Draws a one-pixel frame just inside R with Brush.
KIV_WINAPI_API int FrameRect(HDC DC, const TRect *R, HBRUSH Brush);
// Moves the current position to (X, Y); Old, if given, receives the previous one.
KIV_WINAPI_API BOOL MoveToEx(HDC DC, int X, int Y, TPoint *Old);
// Draws a line with the selected pen from the current position to (X, Y), which becomes the
// current position.
KIV_WINAPI_API BOOL LineTo(HDC DC, int X, int Y); // the end point is not drawn
// The colour of the pixel; CLR_INVALID outside the DC's picture, or for a DC that only measures.
KIV_WINAPI_API COLORREF GetPixel(HDC DC, int X, int Y);

// ---- Text

// A font's metrics in pixels, as GetTextMetrics tells them.
struct KIV_WINAPI_API TEXTMETRIC {
  //@{
  // The fields of the classic structure.
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  //@}
};
// The metrics of the DC's selected font.
KIV_WINAPI_API BOOL GetTextMetrics(HDC DC, TEXTMETRIC *Metrics);
// The width and height of the first Count characters of Text in the selected font.
KIV_WINAPI_API BOOL GetTextExtentPoint(HDC DC, const char *Text, int Count, TSize *Size);
// Draws the first Count characters of Text with its top left at (X, Y), in the selected font
// and the text colour (and the background colour, in opaque mode).
KIV_WINAPI_API BOOL TextOut(HDC DC, int X, int Y, const char *Text, int Count);

//@{
// DrawText's formats, as the classic platform numbers them.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004; // single line only
inline constexpr UINT DT_BOTTOM = 0x0008;  // single line only
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
//@}
// Count -1: Text is null-terminated. Lines break at CR LF (or a lone CR or LF) unless
// DT_SINGLELINE; with DT_WORDBREAK also between words so that no line is wider than the
// rectangle (a wider word stands alone at its full width). "&x" underlines x, "&&" is "&"
// (unless DT_NOPREFIX). DT_CALCRECT draws nothing and sets Right and Bottom to the measured
// extent. Measuring and drawing share the one line-breaking routine. Returns the text height.
KIV_WINAPI_API int DrawText(HDC DC, const char *Text, int Count, TRect *R, UINT Format);

} // namespace kiv
