// TApplication and TScreen, and the program's one object of each.
#include <kiv/ui/forms.h>

#include <kiv/winapi/windows.h>
#include <stdexcept>

namespace kiv {

namespace {
// The error arrives as a stored exception_ptr, but HandleException sorts errors with a bare throw,
// so this rethrows it first and calls HandleException from inside the catch block, where the
// exception is current.
void ErrorFromPlatform(std::exception_ptr E) {
  try {
    std::rethrow_exception(E);
  } catch (...) {
    Application->HandleException(nullptr);
  }
}

// Empty on purpose: Terminate posts it just to give a waiting message loop something to return
// for.
void Wake(void *) {}
} // namespace

// Never destroyed: windows and statics of the program may reach them until its very end.
TApplication *TheApplication() {
  static TApplication *const A = new TApplication(nullptr);
  return A;
}

TScreen *TheScreen() {
  static TScreen *const S = new TScreen(nullptr);
  return S;
}

TClass TApplication::StaticClass() {
  static const TClassInfo Info("TApplication", TComponent::StaticClass(), nullptr);
  return &Info;
}

TApplication::TApplication(TComponent *AOwner) : TComponent(AOwner) {
  SetExceptionHook(&ErrorFromPlatform);
}

TApplication::~TApplication() {
  if (FHandle) DestroyWindow(FHandle);
}

void TApplication::SetTitle(std::string_view Value) {
  FTitle = Value;
  if (FHandle) SetWindowText(FHandle, FTitle.c_str());
}

HWND TApplication::Handle() {
  // A handle whose window has since been destroyed fails IsWindow, and a new window is made in its
  // place. The window class outlives the window, so GetClassInfo finds it then and registration is
  // skipped.
  if (FHandle && IsWindow(FHandle)) return FHandle;
  WNDCLASS WC;
  if (!GetClassInfo(HInstance, "TApplication", &WC)) {
    WC = WNDCLASS{};
    WC.lpfnWndProc = &AppWndProc;
    WC.hInstance = HInstance;
    WC.lpszClassName = "TApplication";
    RegisterClass(&WC);
  }
  FHandle = CreateWindowEx(0, "TApplication", FTitle.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr,
                           nullptr, HInstance, this);
  return FHandle;
}

LRESULT TApplication::AppWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto *App = reinterpret_cast<TApplication *>(GetWindowLongPtr(Wnd, GWL_USERDATA));
  if (!App || Msg != WM_ACTIVATEAPP) return DefWindowProc(Wnd, Msg, WParam, LParam);
  // Exceptions from the event handlers stop here, so that none unwinds through the code that
  // called the window procedure.
  try {
    if (WParam)
      App->OnActivate(App);
    else
      App->OnDeactivate(App);
  } catch (...) {
    App->HandleException(App);
  }
  return 0;
}

// Takes charge of Form: if its description fails to load, the form is deleted and the error goes
// on to the caller, whose pointer is then dangling. The first form to load becomes the main form;
// later ones leave it in place.
void TApplication::FormCreated(TForm *Form) {
  Handle();
  try {
    Form->LoadDescription();
  } catch (...) {
    delete Form;
    throw;
  }
  if (!FMainForm) FMainForm = Form;
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Run and HelpCommand use FMainForm after just a null test, so it must be cleared when that form
  // goes.
  if (Operation == TOperation::opRemove && AComponent == FMainForm) FMainForm = nullptr;
}

void TApplication::Run() {
  Handle();
  if (FMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
  FTerminated = true;
  PostCall(&Wake, nullptr); // a loop waiting for input sees the end at once
}

void TApplication::HandleMessage() {
  PumpMessages(TRUE);
}

void TApplication::ProcessMessages() {
  PumpMessages(FALSE);
}

// Returns true without calling WinHelp when OnHelp clears CallHelp, which means the handler dealt
// with the request.
bool TApplication::HelpCommand(unsigned Command, uint32_t Data) {
  bool CallHelp = true;
  OnHelp(Command, Data, CallHelp);
  if (!CallHelp) return true;
  // Handle would create a missing window, so HandleAllocated is asked first; without one, help
  // opens with no owner.
  HWND Owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
  return WinHelp(Owner, FHelpFile.c_str(), Command, Data);
}

// Call this only from inside a catch block: the bare throw picks up the current exception, and
// with none it ends the program through std::terminate. Anything not derived from std::exception
// is reported as "Unknown error".
void TApplication::HandleException(TObject *Sender) {
  try {
    throw;
  } catch (const std::exception &E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (...) {
    std::runtime_error E("Unknown error");
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  }
}

void TApplication::ShowException(const std::exception &E) {
  MessageBox(nullptr, E.what(), FTitle.empty() ? "Error" : FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

// Forgets the main form without deleting it, so the next form created takes that role and Run can
// loop again.
void TApplication::Reset() {
  FMainForm = nullptr;
  FTerminated = false;
}

// ---------------------------------------------------------------------------------------------
TClass TScreen::StaticClass() {
  static const TClassInfo Info("TScreen", TComponent::StaticClass(), nullptr);
  return &Info;
}

int TScreen::Width() const {
  return GetSystemMetrics(SM_CXSCREEN);
}
int TScreen::Height() const {
  return GetSystemMetrics(SM_CYSCREEN);
}

HCURSOR TScreen::Cursors(int Index) {
  // A cursor set by the program wins over the standard one; an index with neither, such as 5, ends
  // up as the arrow.
  if (auto It = FCursors.find(Index); It != FCursors.end() && It->second) return It->second;
  const char *Id = IDC_ARROW;
  switch (Index) {
  case crCross: Id = IDC_CROSS; break;
  case crIBeam: Id = IDC_IBEAM; break;
  case crSizeNESW: Id = IDC_SIZENESW; break;
  case crSizeNS: Id = IDC_SIZENS; break;
  case crSizeNWSE: Id = IDC_SIZENWSE; break;
  case crSizeWE: Id = IDC_SIZEWE; break;
  case crUpArrow: Id = IDC_UPARROW; break;
  case crHourGlass: Id = IDC_WAIT; break;
  case crNo: Id = IDC_NO; break;
  case crAppStart: Id = IDC_APPSTARTING; break;
  case crHelp: Id = IDC_HELP; break;
  case crHandPoint: Id = IDC_HAND; break;
  case crSizeAll: Id = IDC_SIZEALL; break;
  default: break;
  }
  return LoadCursor(0, Id);
}

void TScreen::SetCursors(int Index, HCURSOR Value) {
  if (Value)
    FCursors[Index] = Value;
  else
    FCursors.erase(Index);
  // Replacing the cursor now in force must show at once. With crHourGlass active, setting its
  // entry to null erases it, and Cursors then yields IDC_WAIT again.
  if (Index == FCursor && FCursor != crDefault) SetOverrideCursor(Cursors(Index));
}

void TScreen::SetCursor(TCursor Value) {
  if (Value == FCursor) return;
  FCursor = Value;
  // For crDefault a null cursor is passed, not the arrow that Cursors would give, so that no
  // override is asked for.
  SetOverrideCursor(Value == crDefault ? nullptr : Cursors(Value));
}

} // namespace kiv
