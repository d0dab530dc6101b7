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

enum class KIV_UI_API TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class KIV_UI_API TBorderIcon { biSystemMenu, biMinimize, biMaximize };
using TBorderIcons = TSet<TBorderIcon>;
enum class KIV_UI_API TPosition { poDesigned, poScreenCenter };
enum class KIV_UI_API TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TEvent<TObject *, TCloseAction &>;
using TCloseQueryEvent = TEvent<TObject *, bool &>;
extern KIV_UI_API const TTypeInfo TypeInfoFormBorderStyle;
extern KIV_UI_API const TTypeInfo TypeInfoBorderIcons;
extern KIV_UI_API const TTypeInfo TypeInfoPosition;

class TForm;
// The form a control sits on (the topmost parent, when it is a form), or nil.
KIV_UI_API TForm *GetParentForm(const TControl *Control);

class KIV_UI_API TForm : public TWinControl {
  KIV_CLASS(TForm, TWinControl)

  // An empty form; TApplication::CreateForm or LoadDescription reads its description.
  explicit TForm(TComponent *AOwner);
  ~TForm() override;

  // Reads the form description named after the class (none for a plain TForm); a descendant
  // without one fails with "Resource %s not found".
  void LoadDescription();

  int ClientWidthValue() const { return ClientWidth(); }
  void SetClientWidth(int Value);
  int ClientHeightValue() const { return ClientHeight(); }
  void SetClientHeight(int Value);
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  // The control that has or last had the focus. Writing refuses a control that is not on this
  // form or cannot take the focus (it or a parent below the form hidden or disabled) with
  // "Cannot focus a disabled or invisible window"; nil is always taken. When the form is
  // active, the focus moves there.
  TWinControl *ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl *Control);
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool Active() const { return FActive; }
  bool Modal() const { return FModal; }
  TCanvas *Canvas() const { return FCanvas.get(); }

  // OnShow runs before the window is displayed, OnHide before it leaves the screen (and before
  // the activation moves on).
  void Show();
  void Hide() { SetVisible(false); }
  // The main form ends the application; a modal one ends its loop with mrCancel; another one
  // hides (or what OnClose decides).
  void Close();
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
  LRESULT Broadcast(UINT Msg, WPARAM WParam, LPARAM LParam);

  void KeyDown(WORD &Key, TShiftState Shift) override;
  void Dispatch(TMessage &Message) override;
  void Loaded() override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  void CreateParams(TCreateParams &Params) override;
  void PaintWindow(HDC DC) override;
  void VisibleChanged() override;
  void ControlRemoved(TControl *Control) override;
  void Notification(TComponent *AComponent, TOperation Operation) override;
  virtual bool CloseQuery();
  void DoShow() { OnShow(this); }
  void DoHide() { OnHide(this); }
  void Activate();
  void Deactivate();

  void WMActivate(TMessage &Message);
  void WMClose(TMessage &Message);
  void WMMoveSize(TMessage &Message);
  void CMRelease(TMessage &Message);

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

using TExceptionEvent = TEvent<TObject *, const std::exception &>;
// A help command about to go to the help engine: clearing CallHelp keeps it from going there.
using THelpEvent = TEvent<unsigned, uint32_t, bool &>;

class KIV_UI_API TApplication : public TComponent {
  KIV_CLASS(TApplication, TComponent)

  explicit TApplication(TComponent *AOwner);
  ~TApplication() override;

  const std::string &Title() const { return FTitle; }
  void SetTitle(std::string_view Value);
  const std::string &HelpFile() const { return FHelpFile; }
  void SetHelpFile(std::string_view Value) { FHelpFile = Value; }
  TForm *MainForm() const { return FMainForm; }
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
  void Terminate();
  // One turn of the message loop: waits for something to do and does it.
  void HandleMessage();
  // Does what is waiting, without waiting.
  void ProcessMessages();
  // Asks the help engine for a topic of HelpFile; returns at once.
  bool HelpCommand(unsigned Command, uint32_t Data);
  // Called inside a catch handler: OnException, or the error shown to the user.
  void HandleException(TObject *Sender);
  void ShowException(const std::exception &E);
  // Starts afresh for another run in the same process (the tests' use): forgets the main form
  // and the end of the loop.
  void Reset();

  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate; // queued, when the program loses the activation to another one
  TExceptionEvent OnException;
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

class KIV_UI_API TScreen : public TComponent {
  KIV_CLASS(TScreen, TComponent)

  explicit TScreen(TComponent *AOwner) : TComponent(AOwner) {}

  int Width() const; // of the screen the program shows on
  int Height() const;
  TForm *ActiveForm() const { return FActiveForm; }
  // The program-wide cursor: crDefault gives each window its own; any other value shows that
  // cursor of the table at once; assigning the value it has does nothing.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  // The cursor table; an index without a cursor gives the default cursor.
  HCURSOR Cursors(int Index);
  void SetCursors(int Index, HCURSOR Value);

private:
  friend class TForm;
  TForm *FActiveForm = nullptr;
  TCursor FCursor = crDefault;
  std::map<int, HCURSOR> FCursors;
};

// The program's one application and screen, made at their first use: a host program's own
// statics may use them, whatever the order in which libraries are initialised.
KIV_UI_API TApplication *TheApplication();
KIV_UI_API TScreen *TheScreen();

// Stands for the object that Get makes at its first use, as a pointer to it would.
template <class T, T *(*Get)()> struct TMadeAtFirstUse {
  T *operator->() const { return Get(); }
  T &operator*() const { return *Get(); }
  operator T *() const { return Get(); }
};
inline constexpr TMadeAtFirstUse<TApplication, &TheApplication> Application{};
inline constexpr TMadeAtFirstUse<TScreen, &TheScreen> Screen{};

} // namespace kiv
