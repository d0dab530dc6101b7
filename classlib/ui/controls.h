// Controls: TControl (a rectangle on a parent with a caption, a font, a colour and mouse input),
// TWinControl (a control with a window of its own, made on demand), TGraphicControl (painted and
// hit-tested inside its parent's window) and TCustomControl (a window that paints itself on a
// canvas). Each class handles the messages it names by number in its Dispatch; a message that no
// class handles gets the window's default handling.
#pragma once

#include <memory>

#include <string>
#include <vector>

#include <kiv/core/component.h>
#include <kiv/core/graphics.h>
#include <kiv/ui/export.h>
#include <kiv/ui/uitypes.h>
#include <kiv/winapi/winacc.h>
#include <kiv/winapi/wintypes.h>
#include <kiv/winapi/winuser.h>

namespace kiv {

class TWinControl;
class TCanvas;
class TControlCanvas;
class TPopupMenu; // menus.h

enum class KIV_UI_API TMouseButton { mbLeft, mbRight, mbMiddle };
enum class KIV_UI_API TShiftStateItem {
  ssShift,
  ssAlt,
  ssCtrl,
  ssLeft,
  ssRight,
  ssMiddle,
  ssDouble
};
using TShiftState = TSet<TShiftStateItem>;
KIV_UI_API TShiftState KeyDataToShiftState(LPARAM KeyData); // of a key message
KIV_UI_API TShiftState KeysToShiftState(WPARAM Keys);       // MK_* of a mouse message

using TMouseEvent = TEvent<TObject *, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject *, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject *, WORD &, TShiftState>;
using TKeyPressEvent = TEvent<TObject *, char &>;

// Cursor indexes of the screen's cursor table (TScreen::Cursors).
using TCursor = int;
inline constexpr TCursor crDefault = 0; // no cursor of its own: the window's
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
extern KIV_UI_API const TTypeInfo TypeInfoCursor;

enum class KIV_UI_API TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csClickEvents,
  csOpaque
};
using TControlStyle = TSet<TControlStyleItem>;
enum class KIV_UI_API TControlStateItem { csLButtonDown, csClicked, csFocusing };
using TControlState = TSet<TControlStateItem>;

// What a control asks of the popup menu it carries; TPopupMenu (menus.h) implements it.
class KIV_UI_API TPopupMenuIntf {
public:
  virtual ~TPopupMenuIntf() = default;
  virtual bool AutoPopup() const = 0;
  virtual void SetPopupComponent(TComponent *Value) = 0;
  virtual void Popup(int X, int Y) = 0; // screen coordinates
};

class KIV_UI_API TControl : public TComponent {
  KIV_CLASS(TControl, TComponent)

  explicit TControl(TComponent *AOwner);
  ~TControl() override;

  TWinControl *Parent() const { return FParent; }
  virtual void SetParent(TWinControl *AParent);

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual TRect ClientRect() const; // (0, 0, ClientWidth, ClientHeight)
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }

  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  const std::string &Caption() const { return FText; }
  void SetCaption(std::string_view Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFont *Font() const { return FFont.get(); }
  void SetFont(TFont *Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }

  // The popup menu (a TPopupMenu of menus.h) that opens at a right press over this control.
  template <class M = TPopupMenu> M *PopupMenu() const { return static_cast<M *>(FPopupMenu); }
  template <class M> void SetPopupMenu(M *Value) { SetPopupMenuComponent(Value); }
  void SetPopupMenu(std::nullptr_t) { SetPopupMenuComponent(nullptr); }
  TComponent *PopupMenuComponent() const { return FPopupMenu; }
  void SetPopupMenuComponent(TComponent *Value);

  // Client coordinates of this control and screen coordinates; 16-bit sums.
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  virtual TPoint ClientOrigin() const; // screen position of the client area's (0, 0)
  virtual void BringToFront();
  virtual void Invalidate();
  virtual void Update();
  void Repaint();

  // Delivers a message straight to this control's handlers.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  virtual void WndProc(TMessage &Message);
  virtual void Dispatch(TMessage &Message);
  virtual void DefaultHandler(TMessage &Message);

  virtual void Click();
  TControlStyle ControlStyle() const { return FControlStyle; }

  // What a screen reader learns of this control (accessible.cpp): its role, state, name,
  // description and default action; what is left empty the window's class gives.
  virtual void AccessibleInfo(ACCINFO &Info) const;
  // Does the default action that AccessibleInfo names: true when done.
  virtual bool AccessibleAction() { return false; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  bool HasParent() const override { return true; }
  TComponent *GetParentComponent() const override;
  void SetParentComponent(TComponent *Value) override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void ColorChanged() { Invalidate(); }
  // A right press: the popup menu opens when there is one that pops up by itself.
  bool CheckMenuPopup(TPoint ClientPos);

  void WMMouseDown(TMessage &Message, TMouseButton Button);
  void WMMouseUp(TMessage &Message, TMouseButton Button);
  void WMMouseMove(TMessage &Message);
  void WMContextMenu(TMessage &Message);
  void CMParentFontChanged(TMessage &Message);

  TWinControl *FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  std::string FText;
  TColor FColor = clWindow;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TComponent *FPopupMenu = nullptr;
  TCursor FCursor = crDefault;
  TControlStyle FControlStyle{TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents};
  TControlState FControlState;

private:
  friend class TWinControl;
  void FontOnChange(TObject *Sender);
  bool FFontChanging = false;
};

// The window-creation record that CreateParams fills in.
struct KIV_UI_API TCreateParams {
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  WNDCLASS WindowClass;
  std::string WinClassName;
};

class KIV_UI_API TWinControl : public TControl {
  KIV_CLASS(TWinControl, TControl)

  explicit TWinControl(TComponent *AOwner);
  ~TWinControl() override;

  // The window, made (with its child windows) when first asked for.
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded() { Handle(); }
  // Destroys the window (children first); the control stays and makes a new one when needed.
  void DestroyHandle();
  void RecreateWnd();

  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl *Controls(int Index) const; // child controls in creation order
  void InsertControl(TControl *AControl);
  void RemoveControl(TControl *AControl);
  // The child under a point of the client area, topmost first: graphic children only unless
  // AllowWinControls; hidden ones never, disabled ones only with AllowDisabled.
  TControl *ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls = false) const;

  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  int TabOrder() const;
  void SetTabOrder(int Value);
  // The windowed controls below this one in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl *> &List) const;
  TWinControl *FindNextControl(TWinControl *Current, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  void SelectNext(TWinControl *Current, bool GoForward, bool CheckTabStop);

  // Fails with "Cannot focus a disabled or invisible window" when CanFocus is false.
  virtual void SetFocus();
  virtual bool CanFocus() const;
  bool Focused() const;

  TPoint ClientOrigin() const override;
  TRect ClientRect() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void BringToFront() override;
  void Invalidate() override;
  void Update() override;
  void SetParent(TWinControl *AParent) override;
  // Tab orders read from a description are put in place once all children are read.
  void Loaded() override;

  void Dispatch(TMessage &Message) override;
  void DefaultHandler(TMessage &Message) override;
  void WndProc(TMessage &Message) override;

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The control whose window this is, or nil.
  static TWinControl *FindControl(HWND Wnd);

  // The graphic children as the parts of this control's window that a screen reader sees, in
  // painting order from 1; nil past the last.
  TControl *AccessiblePart(int Index) const;
  int AccessiblePartIndex(const TControl *Part) const; // 0 for none of them
  void AccessibleInfo(ACCINFO &Info) const override;

  // The topmost parent (this control without one): the keys and the focus of every control
  // below it go through its hooks, which a form overrides.
  TWinControl *TopParent();
  // Gives the focus to a control below this one; fails with "Cannot focus a disabled or
  // invisible window" when it cannot take it.
  virtual void FocusControl(TWinControl *Control);
  // A control below this one has just taken the focus.
  virtual void SetFocusedControl(TWinControl *) {}
  // A key for a control below this one, before the control sees it: true when taken.
  virtual bool PreviewKeyDown(WORD &, TShiftState) { return false; }
  // Tab, Enter and Escape that the focused control does not want: true when taken.
  virtual bool DialogKey(WORD, TShiftState, LPARAM) { return false; }
  // A mnemonic character: true when a control took it.
  virtual bool DialogChar(WORD) { return false; }

protected:
  virtual void CreateParams(TCreateParams &Params);
  // Makes Params a window of the standard class ClassName ("BUTTON", "EDIT", "LISTBOX").
  static void CreateSubClass(TCreateParams &Params, const char *ClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams &Params);
  virtual void DestroyWnd();
  virtual void CreateHandle();
  // The window exists: its font goes to it, its children get their windows.
  virtual void InitializeWindow();

  virtual void PaintWindow(HDC DC);
  void PaintHandler(TMessage &Message);
  // Paints the graphic controls; with Area, only those that reach into it.
  void PaintControls(HDC DC, const TRect *Area = nullptr);
  virtual void KeyDown(WORD &Key, TShiftState Shift);
  virtual void KeyUp(WORD &Key, TShiftState Shift);
  virtual void KeyPress(char &Key);
  // KeyPreview first, then this control's own OnKeyDown: true when the key was taken.
  bool DoKeyDown(WORD &Key, TShiftState Shift);
  void FontChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void TextChanged() override;
  // A control of this form lost its parent chain: forms forget it as their active control.
  virtual void ControlRemoved(TControl *) {}

  void WMPaint(TMessage &Message);
  void WMEraseBkgnd(TMessage &Message);
  void WMSetFocus(TMessage &Message);
  void WMKillFocus(TMessage &Message);
  void WMKeyDown(TMessage &Message);
  void WMKeyUp(TMessage &Message);
  void WMChar(TMessage &Message);
  void WMCommand(TMessage &Message);
  void WMDrawItem(TMessage &Message);
  void WMSetCursor(TMessage &Message);
  void WMNCDestroy(TMessage &Message);
  void WMGetAccInfo(TMessage &Message);
  void WMAccDefaultAction(TMessage &Message);

  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  HBRUSH FBrush = nullptr; // the control's Color, for erasing
  std::vector<TControl *> FControls;
  std::vector<TWinControl *> FTabList;
  bool FTabStop = false;
  int FHelpContext = 0;
  int FReadTabOrder = -1;

private:
  friend class TControl;
  static LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  bool IsControlMouseMsg(TMessage &Message);
  void UpdateBrush();
};

class KIV_UI_API TGraphicControl : public TControl {
  KIV_CLASS(TGraphicControl, TControl)

  explicit TGraphicControl(TComponent *AOwner);
  ~TGraphicControl() override;

  // Draws on the parent's window, clipped to this control and with (0, 0) at its top left.
  TCanvas *Canvas() const;
  void Dispatch(TMessage &Message) override;
  // A graphic: its caption is its name.
  void AccessibleInfo(ACCINFO &Info) const override;

protected:
  virtual void Paint() {}
  void WMPaint(TMessage &Message);

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

class KIV_UI_API TCustomControl : public TWinControl {
  KIV_CLASS(TCustomControl, TWinControl)

  explicit TCustomControl(TComponent *AOwner);
  ~TCustomControl() override;

  TCanvas *Canvas() const;

protected:
  virtual void Paint() {}
  void PaintWindow(HDC DC) override;

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// Every mouse message of the program goes to Control (its parent's window for a graphic one);
// nil releases.
KIV_UI_API void SetCaptureControl(TControl *Control);
KIV_UI_API TControl *GetCaptureControl();
// The innermost control of this program under a screen point, windowed or not (disabled ones
// too with AllowDisabled); nil over no window of this program.
KIV_UI_API TControl *FindDragTarget(TPoint Pos, bool AllowDisabled);
// "E&xit" has the accelerator x: true when Caption's accelerator is Ch (any letter case).
KIV_UI_API bool IsAccel(WORD Ch, std::string_view Caption);
// The caption as it reads: "E&xit" is "Exit", "&&" one "&".
KIV_UI_API std::string StripAccel(std::string_view Caption);

// Tells a screen reader of a change to Control (EVENT_OBJECT_*): through its window, or as a
// part of its parent's. Nothing happens before the window is there.
KIV_UI_API void NotifyAccessible(const TControl *Control, DWORD Event);
// Where controls get their accessible description: a help component sets the describer that
// knows their help texts; nullptr leaves them without.
using TAccessibleDescriber = std::string (*)(const TControl *Control);
KIV_UI_API void SetAccessibleDescriber(TAccessibleDescriber Describer);

} // namespace kiv
