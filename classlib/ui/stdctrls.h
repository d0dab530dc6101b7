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

  explicit TButton(TComponent *AOwner);

  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  void Click() override;
  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
  // The button that Enter clicks now: the focused button, or the default one while the focus
  // is on something that is not a button.
  bool IsActive() const { return FActive; }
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

  TButtonControl(TComponent *AOwner, DWORD ButtonStyle);

  bool Checked() const { return FChecked; }

protected:
  void CreateParams(TCreateParams &Params) override;
  void InitializeWindow() override;
  // The state, and the window's mark when it has one.
  void StoreChecked(bool Value);

  bool FChecked = false;

private:
  DWORD FButtonStyle;
};

class KIV_UI_API TCheckBox : public TButtonControl {
  KIV_CLASS(TCheckBox, TButtonControl)

  explicit TCheckBox(TComponent *AOwner);

  void SetChecked(bool Value);
  void Dispatch(TMessage &Message) override;
};

// Of the radio buttons that share a parent, at most one is checked.
class KIV_UI_API TRadioButton : public TButtonControl {
  KIV_CLASS(TRadioButton, TButtonControl)

  explicit TRadioButton(TComponent *AOwner);

  void SetChecked(bool Value);
  void Dispatch(TMessage &Message) override;
};

// A frame with a caption around other controls.
class KIV_UI_API TGroupBox : public TWinControl {
  KIV_CLASS(TGroupBox, TWinControl)

  explicit TGroupBox(TComponent *AOwner);
  void Dispatch(TMessage &Message) override;

protected:
  void CreateParams(TCreateParams &Params) override;
};

enum class KIV_UI_API TScrollBarKind { sbHorizontal, sbVertical };
extern KIV_UI_API const TTypeInfo TypeInfoScrollBarKind;

// A scroll bar: a "SCROLLBAR" window whose thumb stands at Position, from Min to Max - PageSize
// + 1 (Max with no PageSize), PageSize also the thumb's share of the bar. An arrow moves it by
// SmallChange, a click beside the thumb by LargeChange; dragging the thumb, by the user, or any
// other change of Position that the user makes fires OnChange.
class KIV_UI_API TScrollBar : public TWinControl {
  KIV_CLASS(TScrollBar, TWinControl)

  explicit TScrollBar(TComponent *AOwner);

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind Value);
  int Min() const { return FMin; }
  void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
  int Max() const { return FMax; }
  void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
  int Position() const { return FPosition; }
  void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
  int PageSize() const { return FPageSize; }
  void SetPageSize(int Value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int Value) { FSmallChange = Value; }
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int Value) { FLargeChange = Value; }
  // Min and Max (Max no less than Min), and Position kept within them.
  void SetParams(int APosition, int AMin, int AMax);
  // The highest Position: Max - PageSize + 1, no less than Min.
  int Highest() const;

  void Dispatch(TMessage &Message) override;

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

  explicit TLabel(TComponent *AOwner);

  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TWinControl *FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl *Value);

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
  void AdjustBounds();

private:
  bool FAutoSize = true;
  bool FWordWrap = false;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  TWinControl *FFocusControl = nullptr;
};

} // namespace kiv
