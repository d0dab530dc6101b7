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

// A mouse button.
enum class KIV_UI_API TMouseButton { mbLeft, mbRight, mbMiddle };
//@{
// The keys and buttons held at an input event, and a double click.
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
//@}
KIV_UI_API TShiftState KeyDataToShiftState(LPARAM KeyData); // of a key message
KIV_UI_API TShiftState KeysToShiftState(WPARAM Keys);       // MK_* of a mouse message

//@{
// The events of mouse and keyboard input: the sender, then the button, the keys held and the
// point in client coordinates; the keys held and the point; the key (set it to 0 to take it)
// and the keys held; the character (set it to 0 to take it).
using TMouseEvent = TEvent<TObject *, TMouseButton, TShiftState, int, int>;
using TMouseMoveEvent = TEvent<TObject *, TShiftState, int, int>;
using TKeyEvent = TEvent<TObject *, WORD &, TShiftState>;
using TKeyPressEvent = TEvent<TObject *, char &>;
//@}

// Cursor indexes of the screen's cursor table (TScreen::Cursors).
using TCursor = int;
inline constexpr TCursor crDefault = 0; // no cursor of its own: the window's
//@{
// The standard cursors of the screen's cursor table.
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
//@}
// The type of a Cursor property: integers with the cr... names.
extern KIV_UI_API const TTypeInfo TypeInfoCursor;

//@{
// What a control is and does: it takes other controls, captures the mouse at a press, gets
// clicks, paints all of itself.
enum class KIV_UI_API TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csClickEvents,
  csOpaque
};
using TControlStyle = TSet<TControlStyleItem>;
//@}
//@{
// What a control is in the middle of: the left button pressed over it, a click under way, the
// focus coming to it.
enum class KIV_UI_API TControlStateItem { csLButtonDown, csClicked, csFocusing };
using TControlState = TSet<TControlStateItem>;
//@}

// What a control asks of the popup menu it carries; TPopupMenu (menus.h) implements it.
class KIV_UI_API TPopupMenuIntf {
public:
  virtual ~TPopupMenuIntf() = default;
  // Whether the menu opens by itself at a right press.
  virtual bool AutoPopup() const = 0;
  // The component that the menu was opened for.
  virtual void SetPopupComponent(TComponent *Value) = 0;
  virtual void Popup(int X, int Y) = 0; // screen coordinates
};

// A rectangle on a parent, with a caption, a font, a colour, a cursor, a popup menu and mouse
// input: what every control is.
class KIV_UI_API TControl : public TComponent {
  KIV_CLASS(TControl, TComponent)

  // A visible, enabled control on no parent, owned by AOwner.
  explicit TControl(TComponent *AOwner);
  ~TControl() override;

  //@{
  // The windowed control that this one lies in; nil for none (a form).
  TWinControl *Parent() const { return FParent; }
  virtual void SetParent(TWinControl *AParent);
  //@}

  //@{
  // The position and size in the parent's client area; SetBounds sets all four at once.
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  //@}
  // The position and size as a rectangle.
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual TRect ClientRect() const; // (0, 0, ClientWidth, ClientHeight)
  //@{
  // The client area's size.
  int ClientWidth() const { return ClientRect().Right; }
  int ClientHeight() const { return ClientRect().Bottom; }
  //@}

  //@{
  // Whether the control shows (Show and Hide set it too).
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  //@}
  //@{
  // Whether the control takes mouse and keyboard input.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  //@}

  //@{
  // The control's text: a button's caption, an edit's text, a form's title.
  const std::string &Caption() const { return FText; }
  void SetCaption(std::string_view Value);
  //@}
  //@{
  // The control's background colour.
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  //@}
  //@{
  // The control's font; SetFont copies Value's attributes into it.
  TFont *Font() const { return FFont.get(); }
  void SetFont(TFont *Value) { FFont->Assign(Value); }
  //@}
  //@{
  // Whether the control takes its parent's font, and keeps following it.
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  //@}
  //@{
  // The pointer's shape over the control (crDefault: its window's).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value) { FCursor = Value; }
  //@}

  //@{
  // The popup menu (a TPopupMenu of menus.h) that opens at a right press over this control.
  template <class M = TPopupMenu> M *PopupMenu() const { return static_cast<M *>(FPopupMenu); }
  template <class M> void SetPopupMenu(M *Value) { SetPopupMenuComponent(Value); }
  void SetPopupMenu(std::nullptr_t) { SetPopupMenuComponent(nullptr); }
  TComponent *PopupMenuComponent() const { return FPopupMenu; }
  void SetPopupMenuComponent(TComponent *Value);
  //@}

  //@{
  // Client coordinates of this control and screen coordinates; 16-bit sums.
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;
  //@}
  virtual TPoint ClientOrigin() const; // screen position of the client area's (0, 0)
  // Puts the control on top of its siblings.
  virtual void BringToFront();
  // Asks for the control to be repainted.
  virtual void Invalidate();
  // Repaints what is asked for now.
  virtual void Update();
  // Invalidate, then Update.
  void Repaint();

  // Delivers a message straight to this control's handlers.
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
  // The first to see each message; it hands it to Dispatch.
  virtual void WndProc(TMessage &Message);
  // Hands the message to the handler of its number, or to DefaultHandler.
  virtual void Dispatch(TMessage &Message);
  // What a message that no handler takes gets: nothing, or the window's default handling.
  virtual void DefaultHandler(TMessage &Message);

  // Fires OnClick.
  virtual void Click();
  //@{
  // What the control is and does (csAcceptsControls ...).
  TControlStyle ControlStyle() const { return FControlStyle; }

  // What a screen reader learns of this control (accessible.cpp): its role, state, name,
  // description and default action; what is left empty the window's class gives.
  virtual void AccessibleInfo(ACCINFO &Info) const;
  // Does the default action that AccessibleInfo names: true when done.
  virtual bool AccessibleAction() { return false; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  //@}

  // Fired when the control is clicked.
  TNotifyEvent OnClick;
  //@{
  // Fired at a mouse button's press and release, and at a move, over the control.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  //@}

  bool HasParent() const override { return true; }
  TComponent *GetParentComponent() const override;
  void SetParentComponent(TComponent *Value) override;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;
  //@{
  // Fire OnMouseDown, OnMouseUp and OnMouseMove.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  //@}
  //@{
  // Told after the caption, the font, the visibility, the enabling or the colour changed.
  virtual void TextChanged() {}
  virtual void FontChanged();
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void ColorChanged() { Invalidate(); }
  //@}
  // A right press: the popup menu opens when there is one that pops up by itself.
  bool CheckMenuPopup(TPoint ClientPos);

  //@{
  // The handlers of the mouse messages, the context menu and a parent's font change.
  void WMMouseDown(TMessage &Message, TMouseButton Button);
  void WMMouseUp(TMessage &Message, TMouseButton Button);
  void WMMouseMove(TMessage &Message);
  void WMContextMenu(TMessage &Message);
  void CMParentFontChanged(TMessage &Message);
  //@}

  //@{
  // The properties' values.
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
  //@}

private:
  friend class TWinControl;
  void FontOnChange(TObject *Sender);
  bool FFontChanging = false;
};

// The window-creation record that CreateParams fills in.
struct KIV_UI_API TCreateParams {
  //@{
  // The window's text, styles, position and size, parent, class and class name.
  std::string Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  WNDCLASS WindowClass;
  std::string WinClassName;
  //@}
};

// A control with a window of its own, made on demand, which may hold other controls, take the
// focus and the keys.
class KIV_UI_API TWinControl : public TControl {
  KIV_CLASS(TWinControl, TControl)

  // A control whose window is made when it is first needed.
  explicit TWinControl(TComponent *AOwner);
  ~TWinControl() override;

  // The window, made (with its child windows) when first asked for.
  HWND Handle();
  // Whether the window has been made.
  bool HandleAllocated() const { return FHandle != nullptr; }
  // Makes the window now, if it is not there.
  void HandleNeeded() { Handle(); }
  // Destroys the window (children first); the control stays and makes a new one when needed.
  void DestroyHandle();
  // Destroys the window and makes it again, when it exists.
  void RecreateWnd();

  //@{
  // The child controls.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl *Controls(int Index) const; // child controls in creation order
  //@}
  //@{
  // Makes AControl a child of this control, or no longer one.
  void InsertControl(TControl *AControl);
  void RemoveControl(TControl *AControl);
  //@}
  // The child under a point of the client area, topmost first: graphic children only unless
  // AllowWinControls; hidden ones never, disabled ones only with AllowDisabled.
  TControl *ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls = false) const;

  //@{
  // The help topic of the control; 0 for none.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  //@}
  //@{
  // Whether Tab stops at the control.
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  //@}
  //@{
  // The control's place in its parent's tab order, from 0; -1 without a parent.
  int TabOrder() const;
  void SetTabOrder(int Value);
  //@}
  // The windowed controls below this one in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl *> &List) const;
  // The control after (or before) Current in tab order that can take the focus: with
  // CheckTabStop only those with TabStop, with CheckParent only children of this control;
  // nullptr for none.
  TWinControl *FindNextControl(TWinControl *Current, bool GoForward, bool CheckTabStop,
                               bool CheckParent) const;
  // Gives the focus to FindNextControl's control.
  void SelectNext(TWinControl *Current, bool GoForward, bool CheckTabStop);

  // Fails with "Cannot focus a disabled or invisible window" when CanFocus is false.
  virtual void SetFocus();
  // Whether the control and all its parents are visible and enabled.
  virtual bool CanFocus() const;
  // Whether the control's window has the focus.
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

  //@{
  // Fired at a key's press and release, at a character typed, when the focus comes to the
  // control and when it leaves.
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  //@}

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
  // Fills in the window to make: a child window of the parent's, of the class named after the
  // control's class, at its bounds, with its caption.
  virtual void CreateParams(TCreateParams &Params);
  // Makes Params a window of the standard class ClassName ("BUTTON", "EDIT", "LISTBOX").
  static void CreateSubClass(TCreateParams &Params, const char *ClassName);
  // Makes the window from CreateParams, registering its class first when needed.
  virtual void CreateWnd();
  // Makes the window of Params.
  virtual void CreateWindowHandle(const TCreateParams &Params);
  // Destroys the window.
  virtual void DestroyWnd();
  // Makes the parent's window (which makes this one), else this one.
  virtual void CreateHandle();
  // The window exists: its font goes to it, its children get their windows.
  virtual void InitializeWindow();

  // Paints the control's own window on DC; nothing here.
  virtual void PaintWindow(HDC DC);
  // Paints for WM_PAINT: the window, then the graphic controls.
  void PaintHandler(TMessage &Message);
  // Paints the graphic controls; with Area, only those that reach into it.
  void PaintControls(HDC DC, const TRect *Area = nullptr);
  //@{
  // Fire OnKeyDown, OnKeyUp and OnKeyPress.
  virtual void KeyDown(WORD &Key, TShiftState Shift);
  virtual void KeyUp(WORD &Key, TShiftState Shift);
  virtual void KeyPress(char &Key);
  //@}
  // KeyPreview first, then this control's own OnKeyDown: true when the key was taken.
  bool DoKeyDown(WORD &Key, TShiftState Shift);
  void FontChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void TextChanged() override;
  // A control of this form lost its parent chain: forms forget it as their active control.
  virtual void ControlRemoved(TControl *) {}

  //@{
  // The handlers of the window's messages.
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
  //@}

  //@{
  // The window and its class's procedure, the brush, the children, the tab order, and what the
  // properties hold.
  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  HBRUSH FBrush = nullptr; // the control's Color, for erasing
  std::vector<TControl *> FControls;
  std::vector<TWinControl *> FTabList;
  bool FTabStop = false;
  int FHelpContext = 0;
  int FReadTabOrder = -1;
  //@}

private:
  friend class TControl;
  static LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  bool IsControlMouseMsg(TMessage &Message);
  void UpdateBrush();
};

// A control without a window of its own: painted on its parent's and hit-tested inside it.
class KIV_UI_API TGraphicControl : public TControl {
  KIV_CLASS(TGraphicControl, TControl)

  // A graphic control owned by AOwner.
  explicit TGraphicControl(TComponent *AOwner);
  ~TGraphicControl() override;

  // Draws on the parent's window, clipped to this control and with (0, 0) at its top left.
  TCanvas *Canvas() const;
  // Paints at WM_PAINT, else as any control.
  void Dispatch(TMessage &Message) override;
  // A graphic: its caption is its name.
  void AccessibleInfo(ACCINFO &Info) const override;

protected:
  // Paints the control on Canvas; nothing here.
  virtual void Paint() {}
  // Paints the control (WM_PAINT).
  void WMPaint(TMessage &Message);

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A windowed control that paints itself on a canvas.
class KIV_UI_API TCustomControl : public TWinControl {
  KIV_CLASS(TCustomControl, TWinControl)

  // A custom control owned by AOwner.
  explicit TCustomControl(TComponent *AOwner);
  ~TCustomControl() override;

  // A canvas on the control's window.
  TCanvas *Canvas() const;

protected:
  // Paints the control on Canvas; nothing here.
  virtual void Paint() {}
  // Paints through Paint, on the window's DC.
  void PaintWindow(HDC DC) override;

private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// Every mouse message of the program goes to Control (its parent's window for a graphic one);
// nil releases.
KIV_UI_API void SetCaptureControl(TControl *Control);
// The control that has the mouse capture; nil for none.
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
//@{
// Where controls get their accessible description: a help component sets the describer that
// knows their help texts; nullptr leaves them without.
using TAccessibleDescriber = std::string (*)(const TControl *Control);
KIV_UI_API void SetAccessibleDescriber(TAccessibleDescriber Describer);
//@}

} // namespace kiv
