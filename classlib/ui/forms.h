// Forms, the application and the screen.
//
// A form's Left, Top, Width and Height are its outer bounds; its client area lies inside fixed
// frame metrics of the classic proportions, applied the same way everywhere:
//   bsSizeable:        4-pixel frame on every side and an 18-pixel caption bar below the top
//                      frame: client = outer - (8, 26)
//   bsSingle, bsDialog: 3-pixel frame and the caption bar: client = outer - (6, 24)
//   bsNone:            no frame, no caption bar: client = outer
// The window the platform shows is the client area at (Left + frame, Top + frame + caption);
// a window manager draws its own frame around it.
#pragma once

#include <memory>

#include <functional>
#include <map>
#include <string>

#include <kiv/core/scopeexit.h>
#include <kiv/ui/canvas.h>
#include <kiv/ui/controls.h>
#include <kiv/ui/export.h>

namespace kiv {

// A form's frame: none, fixed, sizeable, or a dialog's.
enum class KIV_UI_API TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
//@{
// The buttons of a form's title bar.
enum class KIV_UI_API TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = TSet<TBorderIcon>;
//@}
// Where a form shows: where its description puts it, or centred on the screen.
enum class KIV_UI_API TPosition { poDesigned, poScreenCenter };
// What closing a form does (OnClose may change it): nothing, hide it, free it, minimise it.
enum class KIV_UI_API TCloseAction { caNone, caHide, caFree, caMinimize };
// OnClose: the sender and the action, which the handler may change.
using TCloseEvent = TEvent<TObject *, TCloseAction &>;
// OnCloseQuery: the sender and whether the form may close, which the handler may clear.
using TCloseQueryEvent = TEvent<TObject *, bool &>;
//@{
// The types of a form's BorderStyle, BorderIcons and Position properties.
extern KIV_UI_API const TTypeInfo TypeInfoFormBorderStyle;
extern KIV_UI_API const TTypeInfo TypeInfoBorderIcons;
extern KIV_UI_API const TTypeInfo TypeInfoPosition;
//@}

class TForm;
// The form a control sits on (the topmost parent, when it is a form), or nil.
KIV_UI_API TForm *GetParentForm(const TControl *Control);

// A top-level window with a frame and a title, read from its form description; shown as a
// window of its own or modally.
class KIV_UI_API TForm : public TWinControl {
  KIV_CLASS(TForm, TWinControl)

  // An empty form; TApplication::CreateForm or LoadDescription reads its description.
  explicit TForm(TComponent *AOwner);
  ~TForm() override;

  // Reads the form description named after the class (none for a plain TForm); a descendant
  // without one fails with "Resource %s not found".
  void LoadDescription();

  //@{
  // The client area's size, as the ClientWidth and ClientHeight properties: setting one sizes
  // the form around it.
  int ClientWidthValue() const { return ClientWidth(); }
  void SetClientWidth(int Value);
  int ClientHeightValue() const { return ClientHeight(); }
  void SetClientHeight(int Value);
  //@}
  //@{
  // The form's frame (bsSizeable at first).
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  //@}
  //@{
  // The buttons of the title bar (all three at first).
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  //@}
  //@{
  // Where the form shows when it is first shown.
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  //@}
  //@{
  // Whether the form's OnKeyDown sees each key before the focused control does.
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  //@}
  //@{
  // The control that has or last had the focus. Writing refuses a control that is not on this
  // form or cannot take the focus (it or a parent below the form hidden or disabled) with
  // "Cannot focus a disabled or invisible window"; nil is always taken. When the form is
  // active, the focus moves there.
  TWinControl *ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl *Control);
  //@}
  //@{
  // How a modal form ended (mrNone while it runs); setting it ends ShowModal's loop.
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  //@}
  // Whether the form is the active one.
  bool Active() const { return FActive; }
  // Whether the form is shown by ShowModal.
  bool Modal() const { return FModal; }
  // A canvas on the form's window.
  TCanvas *Canvas() const { return FCanvas.get(); }

  // OnShow runs before the window is displayed, OnHide before it leaves the screen (and before
  // the activation moves on).
  void Show();
  // Hides the form.
  void Hide() { SetVisible(false); }
  // The main form ends the application; a modal one ends its loop with mrCancel; another one
  // hides (or what OnClose decides).
  void Close();
  // Shows the form blocking the program's other windows, runs the message loop until
  // ModalResult is set (or the form closes) and returns it; a visible form fails with "Cannot
  // make a visible window modal".
  TModalResult ShowModal();
  // Frees the form once the message being handled is over.
  void Release();
  void BringToFront() override;
  void SetFocus() override;
  bool CanFocus() const override;
  // Gives the focus to a control of this form (the form taking the activation when shown).
  void FocusControl(TWinControl *Control) override;

  TRect ClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The frame around the client area: left, top, right, bottom.
  TRect FrameInsets() const;
  // A window, or a dialog for the dialog border.
  void AccessibleInfo(ACCINFO &Info) const override;

  // Dialog keys, mnemonics and focus changes reach every control of the form.
  bool DialogKey(WORD Key, TShiftState Shift, LPARAM KeyData) override;
  bool DialogChar(WORD Ch) override;
  void SetFocusedControl(TWinControl *Control) override;
  // With KeyPreview, the form's OnKeyDown sees a key before the control does.
  bool PreviewKeyDown(WORD &Key, TShiftState Shift) override;
  // Sends the message to every control of the form, depth first, until one returns nonzero;
  // that result.
  LRESULT Broadcast(UINT Msg, WPARAM WParam, LPARAM LParam);

  void KeyDown(WORD &Key, TShiftState Shift) override;
  void Dispatch(TMessage &Message) override;
  void Loaded() override;

  //@{
  // Fired as the form shows and hides, when its window paints, when it becomes the active
  // form and when it stops being it, and once LoadDescription has read its description.
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnCreate;
  //@}
  // Fired as the form closes: the handler may change what closing does.
  TCloseEvent OnClose;
  // Fired before the form closes: the handler may refuse it.
  TCloseQueryEvent OnCloseQuery;

protected:
  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  void VisibleChanged() override;
  void ControlRemoved(TControl *Control) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  // Whether the form may close: OnCloseQuery's answer.
  virtual bool CloseQuery();
  //@{
  // Fire OnShow and OnHide.
  void DoShow() { OnShow(this); }
  void DoHide() { OnHide(this); }
  //@}
  //@{
  // The form becomes the active one, or stops being it: Active changes and OnActivate or
  // OnDeactivate fires.
  void Activate();
  void Deactivate();
  //@}

  //@{
  // The handlers of activation, closing, moving and sizing, and Release.
  void WMActivate(TMessage &Message);
  void WMClose(TMessage &Message);
  void WMMoveSize(TMessage &Message);
  void CMRelease(TMessage &Message);
  //@}

private:
  void PlaceWindow();
  bool CloseModal();
  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons FBorderIcons{TBorderIcon::biSystemMenu, TBorderIcon::biMinimize,
                            TBorderIcon::biMaximize};
  TPosition FPosition = TPosition::poDesigned;
  int FLoadedClientWidth = -1; // client size read before the description was complete
  int FLoadedClientHeight = -1;
  bool FKeyPreview = false;
  TWinControl *FActiveControl = nullptr;
  TModalResult FModalResult = mrNone;
  bool FActive = false;
  bool FModal = false;
  bool FShowing = false; // the window is on the screen
  bool FPlacing = false;
  std::unique_ptr<TControlCanvas> FCanvas;
};

// OnException: the sender and the error.
using TExceptionEvent = TEvent<TObject *, const std::exception &>;
// A help command about to go to the help engine: clearing CallHelp keeps it from going there.
using THelpEvent = TEvent<unsigned, uint32_t, bool &>;

// The program: its forms, its message loop, its help file and its handling of errors. There is
// one, Application.
class KIV_UI_API TApplication : public TComponent {
  KIV_CLASS(TApplication, TComponent)

  // The application; the program's one is Application.
  explicit TApplication(TComponent *AOwner);
  ~TApplication() override;

  //@{
  // The program's title, which error messages show.
  const std::string &Title() const { return FTitle; }
  void SetTitle(std::string_view Value);
  //@}
  //@{
  // The help file that HelpCommand opens.
  const std::string &HelpFile() const { return FHelpFile; }
  void SetHelpFile(std::string_view Value) { FHelpFile = Value; }
  //@}
  // The first form that CreateForm made; nil before.
  TForm *MainForm() const { return FMainForm; }
  // Whether Terminate has been called.
  bool Terminated() const { return FTerminated; }
  // The hidden window that hears of the program's activation.
  HWND Handle();

  // Makes a form of class T owned by the application, stores it in Reference before its
  // description is read, and reads it; the first form made becomes the main form. The form
  // stays hidden.
  template <class T> void CreateForm(T *&Reference) {
    T *Instance = new T(this);
    Reference = Instance;
    TScopeExit Failed([&Reference] { Reference = nullptr; });
    FormCreated(Instance);
    Failed.Release();
  }
  // Shows the main form and runs the message loop until Terminate.
  void Run();
  // Ends Run's loop.
  void Terminate();
  // One turn of the message loop: waits for something to do and does it.
  void HandleMessage();
  // Does what is waiting, without waiting.
  void ProcessMessages();
  // Asks the help engine for a topic of HelpFile; returns at once.
  bool HelpCommand(unsigned Command, uint32_t Data);
  // Called inside a catch handler: OnException, or the error shown to the user.
  void HandleException(TObject *Sender);
  // Shows the error's message in a message box with the title.
  void ShowException(const std::exception &E);
  // Starts afresh for another run in the same process (the tests' use): forgets the main form
  // and the end of the loop.
  void Reset();

  // Fired when the program gets the activation from another one.
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate; // queued, when the program loses the activation to another one
  // Handles the errors of HandleException instead of showing them.
  TExceptionEvent OnException;
  // Hears of every help command before it goes to the help engine.
  THelpEvent OnHelp;

protected:
  void Notification(TComponent *AComponent, TOperation Operation) override;

private:
  void FormCreated(TForm *Form);
  static LRESULT AppWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
  std::string FTitle;
  std::string FHelpFile;
  TForm *FMainForm = nullptr;
  bool FTerminated = false;
  HWND FHandle = nullptr;
};

// The screen: its size, the active form, the program-wide cursor and the cursor table. There
// is one, Screen.
class KIV_UI_API TScreen : public TComponent {
  KIV_CLASS(TScreen, TComponent)

  // The screen; the program's one is Screen.
  explicit TScreen(TComponent *AOwner) : TComponent(AOwner) {}

  //@{
  int Width() const; // of the screen the program shows on
  int Height() const;
  //@}
  // The form that is active; nil for none.
  TForm *ActiveForm() const { return FActiveForm; }
  // The program-wide cursor: crDefault gives each window its own; any other value shows that
  // cursor of the table at once; assigning the value it has does nothing.
  //@{
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  //@}
  // The cursor table; an index without a cursor gives the default cursor.
  //@{
  HCURSOR Cursors(int Index);
  void SetCursors(int Index, HCURSOR Value);
  //@}

private:
  friend class TForm;
  TForm *FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  std::map<int, HCURSOR> FCursors;
};

// The program's one application and screen, made at their first use: a host program's own
// statics may use them, whatever the order in which libraries are initialised.
//@{
KIV_UI_API TApplication *TheApplication();
KIV_UI_API TScreen *TheScreen();
//@}

// Stands for the object that Get makes at its first use, as a pointer to it would.
template <class T, T *(*Get)()> struct TMadeAtFirstUse {
  //@{
  // The object.
  T *operator->() const { return Get(); }
  T &operator*() const { return *Get(); }
  operator T *() const { return Get(); }
  //@}
};
//@{
// The program's application and screen.
inline constexpr TMadeAtFirstUse<TApplication, &TheApplication> Application{};
inline constexpr TMadeAtFirstUse<TScreen, &TheScreen> Screen{};
//@}

} // namespace kiv
