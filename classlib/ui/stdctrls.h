// The standard controls: push buttons, check boxes, radio buttons, group boxes, scroll bars and
// labels here; the text controls (edit, memo, list box) in stdedits.h. Each windowed one is a
// window of a standard window class ("BUTTON", "EDIT", "LISTBOX", "SCROLLBAR") driven by its
// messages; its notifications come back to it as CN_COMMAND (a scroll bar's as CN_HSCROLL or
// CN_VSCROLL).
#pragma once

#include <kiv/ui/controls.h>
#include <kiv/ui/export.h>
#include <kiv/ui/stdedits.h>
#include <kiv/ui/uitypes.h>

namespace kiv {

// A push button. Default: Enter clicks it unless another button has the focus; Cancel: Escape
// clicks it. A click with a ModalResult sets the form's ModalResult, which ends ShowModal.
class KIV_UI_API TButton : public TWinControl {
  KIV_CLASS(TButton, TWinControl)

  // A push button that Tab stops at.
  explicit TButton(TComponent *AOwner);

  //@{
  // Whether Enter clicks the button when no other button has the focus.
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  //@}
  //@{
  // Whether Escape clicks the button.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  //@}
  //@{
  // What a click sets the form's ModalResult to; mrNone: nothing.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  //@}

  void Click() override;
  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
  // The button that Enter clicks now: the focused button, or the default one while the focus
  // is on something that is not a button.
  bool IsActive() const { return FActive; }
  // Shows the button as the one that Enter clicks, or not.
  virtual void SetButtonStyle(bool ADefault);

private:
  void CMDialogKey(TMessage &Message);
  void CMDialogChar(TMessage &Message);
  void CMFocusChanged(TMessage &Message);
  bool FDefault = false;
  bool FCancel = false;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
};

// A check box or a radio button: a "BUTTON" window of the given button style that shows a mark,
// kept in step with the control's Checked state.
class KIV_UI_API TButtonControl : public TWinControl {
  KIV_CLASS(TButtonControl, TWinControl)

  // A button of the style ButtonStyle (BS_*).
  TButtonControl(TComponent *AOwner, DWORD ButtonStyle);

  // Whether the mark is set.
  bool Checked() const { return FChecked; }

protected:
  void CreateParams(TCreateParams &Params) override;
  void InitializeWindow() override;
  // The state, and the window's mark when it has one.
  void StoreChecked(bool Value);

  // The state, as Checked gives it.
  bool FChecked = false;

private:
  DWORD FButtonStyle;
};

// A check box: a click sets or clears its mark.
class KIV_UI_API TCheckBox : public TButtonControl {
  KIV_CLASS(TCheckBox, TButtonControl)

  // An unchecked box, 97 by 17 pixels, that Tab stops at.
  explicit TCheckBox(TComponent *AOwner);

  // Sets or clears the mark.
  void SetChecked(bool Value);
  void Dispatch(TMessage &Message) override;
};

// Of the radio buttons that share a parent, at most one is checked.
class KIV_UI_API TRadioButton : public TButtonControl {
  KIV_CLASS(TRadioButton, TButtonControl)

  // An unchecked radio button, 113 by 17 pixels.
  explicit TRadioButton(TComponent *AOwner);

  // Sets or clears the mark; setting it clears the others' of the same parent.
  void SetChecked(bool Value);
  void Dispatch(TMessage &Message) override;
};

// A frame with a caption around other controls.
class KIV_UI_API TGroupBox : public TWinControl {
  KIV_CLASS(TGroupBox, TWinControl)

  // An empty group box, 185 by 105 pixels, that takes other controls.
  explicit TGroupBox(TComponent *AOwner);
  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
};

//@{
// A scroll bar's direction; and the type of its Kind property.
enum class KIV_UI_API TScrollBarKind { sbHorizontal, sbVertical };
extern KIV_UI_API const TTypeInfo TypeInfoScrollBarKind;
//@}

// A scroll bar: a "SCROLLBAR" window whose thumb stands at Position, from Min to Max - PageSize
// + 1 (Max with no PageSize), PageSize also the thumb's share of the bar. An arrow moves it by
// SmallChange, a click beside the thumb by LargeChange; dragging the thumb, by the user, or any
// other change of Position that the user makes fires OnChange.
class KIV_UI_API TScrollBar : public TWinControl {
  KIV_CLASS(TScrollBar, TWinControl)

  // A horizontal scroll bar from 0 to 100, 121 by 16 pixels.
  explicit TScrollBar(TComponent *AOwner);

  //@{
  // Horizontal or vertical.
  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  //@}
  //@{
  // The bottom of the range: the lowest position.
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  //@}
  //@{
  // The top of the range.
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  //@}
  //@{
  // The thumb's position.
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  //@}
  //@{
  // The page: the thumb's share of the bar, in positions (0: none).
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  //@}
  //@{
  // How far an arrow moves the thumb.
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  //@}
  //@{
  // How far a click beside the thumb moves it.
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  //@}
  // Min and Max (Max no less than Min), and Position kept within them.
  void SetParams(int APosition, int AMin, int AMax);
  // The highest Position: Max - PageSize + 1, no less than Min.
  int Highest() const;

  void Dispatch(TMessage &Message) override;

  // Fired when the user moves the thumb.
  TNotifyEvent OnChange;

protected:
  void CreateParams(TCreateParams &Params) override;
  void InitializeWindow() override;

private:
  void UpdateWindow();
  void Scroll(TMessage &Message);
  TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
};

// A caption drawn on the parent's background; '&' underlines the next character, whose
// mnemonic focuses FocusControl. With AutoSize the label takes the size of its text.
class KIV_UI_API TLabel : public TGraphicControl {
  KIV_CLASS(TLabel, TGraphicControl)

  // A label, 65 by 17 pixels, that takes the size of its text.
  explicit TLabel(TComponent *AOwner);

  //@{
  // Whether the label takes the size of its text.
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  //@}
  //@{
  // Whether the caption wraps at the label's width.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  //@}
  //@{
  // How the caption lines up in the label.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  //@}
  //@{
  // The control that the caption's mnemonic focuses.
  TWinControl *FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl *Value);
  //@}

  void Loaded() override;
  void Dispatch(TMessage &Message) override;
  void AccessibleInfo(ACCINFO &Info) const override;

protected:
  void Paint() override;
  void TextChanged() override { AdjustBounds(); }
  void FontChanged() override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // The DrawText flags of the caption.
  UINT TextFlags() const;
  // With AutoSize, takes the size of the text.
  void AdjustBounds();

private:
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TWinControl *FFocusControl = nullptr;
};

} // namespace kiv
