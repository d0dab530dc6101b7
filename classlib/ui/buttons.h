// Buttons with glyphs: TSpeedButton, a graphic control that can latch down in a group, and
// TBitBtn, a push button with a glyph beside its caption.
//
// A glyph is one bitmap holding NumGlyphs images of equal width side by side: up, disabled,
// pressed, latched down. Missing images fall back to the first. The colour of the bitmap's
// bottom-left pixel is left out when a glyph is drawn.
#pragma once

#include <memory>

#include <kiv/ui/canvas.h>
#include <kiv/ui/export.h>
#include <kiv/ui/stdctrls.h>

namespace kiv {

// How a speed button shows: up, disabled, pressed, or down in its group; the glyph's image of
// that index is drawn.
enum class KIV_UI_API TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

// A flat-faced button without a window. GroupIndex 0: a push button that springs back.
// GroupIndex > 0: a click toggles it down or up, then fires OnClick; of the buttons of one group
// on one parent at most one is down; the down button of a group goes up only with AllowAllUp.
class KIV_UI_API TSpeedButton : public TGraphicControl {
  KIV_CLASS(TSpeedButton, TGraphicControl)

  // A push button (GroupIndex 0) that is up.
  explicit TSpeedButton(TComponent *AOwner);
  ~TSpeedButton() override;

  //@{
  // The glyph: NumGlyphs images side by side, one for each state (the first where there are fewer);
  // SetGlyph copies Value.
  TBitmap *Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap *Value) { FGlyph->Assign(Value); }
  //@}
  //@{
  // How many images the glyph holds.
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  //@}
  //@{
  // The button's group on its parent; 0 for a push button.
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  //@}
  //@{
  // Whether the down button of the group may go up, leaving none down.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  //@}
  //@{
  // Whether the button is down. False on a button that is up changes nothing; on the down
  // button of a group it is refused unless AllowAllUp; True on a group-0 button is refused.
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  //@}
  //@{
  // The glyph's distance from the left edge; -1 centres the glyph and the caption.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  //@}
  //@{
  // The pixels between the glyph and the caption (4 at first).
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  //@}
  // How the button shows now.
  TButtonState State() const { return FState; }

  void Loaded() override;
  // A push button, pressed while it is down; one of a group can stay down. Without a caption
  // it goes by its name.
  void AccessibleInfo(ACCINFO &Info) const override;
  // Pressing it: as a click on it.
  bool AccessibleAction() override;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void GlyphChanged(TObject *Sender);
  // The other buttons of this one's group on the same parent.
  template <class F> void ForEachInGroup(F &&Fn);
  void SetState(TButtonState Value);
  std::unique_ptr<TBitmap> FGlyph;
  int FNumGlyphs = 1;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FDragging = false; // the left button went down on it and is still held
  int FMargin = -1;
  int FSpacing = 4;
  TButtonState FState = TButtonState::bsUp;
};

//@{
// A bit button's kind: the program's own, or a standard OK or Cancel button; and the type of
// its Kind property.
enum class KIV_UI_API TBitBtnKind { bkCustom, bkOK, bkCancel };
extern KIV_UI_API const TTypeInfo TypeInfoBitBtnKind;
//@}

// A push button drawn by the class library: the glyph at Margin from the left (centred with
// the caption when Margin is -1), the caption Spacing pixels right of it (centred in the space
// right of the glyph when Spacing is -1). A Kind other than bkCustom brings its caption,
// standard glyph, Default or Cancel and ModalResult.
class KIV_UI_API TBitBtn : public TButton {
  KIV_CLASS(TBitBtn, TButton)

  // A custom bit button.
  explicit TBitBtn(TComponent *AOwner);
  ~TBitBtn() override;

  //@{
  // The kind: a standard one brings its caption, glyph, Default or Cancel and ModalResult.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  //@}
  //@{
  // The glyph: NumGlyphs images side by side, one for each state (the first where there are fewer);
  // SetGlyph copies Value.
  TBitmap *Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap *Value) { FGlyph->Assign(Value); }
  //@}
  //@{
  // How many images the glyph holds.
  int NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int Value);
  //@}
  //@{
  // The glyph's distance from the left edge; -1 centres the glyph and the caption.
  int Margin() const { return FMargin; }
  void SetMargin(int Value);
  //@}
  //@{
  // The pixels between the glyph and the caption (4 at first).
  int Spacing() const { return FSpacing; }
  void SetSpacing(int Value);
  //@}
  // Whether the button shows pressed (the left button or Space held on it).
  bool Pressed() const { return FPressed; }

  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
  void SetButtonStyle(bool ADefault) override;
  void PaintWindow(HDC DC) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  friend struct TBitBtnStorage;
  void GlyphChanged(TObject *Sender);
  void Paint();
  void SetPressed(bool Value);
  std::unique_ptr<TControlCanvas> FCanvas;
  std::unique_ptr<TBitmap> FGlyph;
  TBitBtnKind FKind = TBitBtnKind::bkCustom;
  int FNumGlyphs = 1;
  int FMargin = -1;
  int FSpacing = 4;
  bool FPressed = false;
  bool FMouseDown = false;
  bool FSpaceDown = false;
  bool FSettingKind = false;
};

} // namespace kiv
