// A small program of the class library for the end-to-end tests on a real X server: two forms
// made in code whose controls log, one line per event on the standard output, what reaches
// them: focus changes, activation, presses (with what lies under them on the screen), the
// capture, the program-wide cursor and the help viewer.
//
// Keys typed into any probe control are commands:
//   c  capture the mouse for "Main"        r  release the capture
//   u  Screen.Cursor := the QCURSOR cursor  d  Screen.Cursor := crDefault
//   h  help on context 2                   m  help on a context the file lacks
//   f  move the focus to "Far" on the other form, by a call
//   w  tell what lies under the pointer    q  end the program
// Tab moves the focus inside the form, as in any form.
//
// Command line: --at X,Y places the first form (the second one lies 400 pixels to its right).
#include <kiv/core/resources.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winhelp.h>
#include <kiv/winapi/winsim.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

using namespace kiv;

void RegisterProbeResources(); // generated from the resource files

namespace {

constexpr TCursor crQuestion = 1;

void Log(const std::string &Line) {
  std::cout << Line << std::endl;
}

std::string PointText(TPoint P) {
  return std::to_string(P.X) + "," + std::to_string(P.Y);
}

std::string NameOf(const TControl *C) {
  return C ? C->Name() : std::string("nil");
}

// Whose window a handle is: one of our controls by name, the desktop, or none.
std::string WindowText(HWND H) {
  if (!H) return "none";
  if (H == GetDesktopWindow()) return "desktop";
  if (TWinControl *C = TWinControl::FindControl(H)) return "ours:" + C->Name();
  return "other";
}

// What the calls that mouse help relies on say about a screen point.
void LogUnder(const char *What, TPoint P) {
  HWND H = WindowFromPoint(P);
  std::ostringstream S;
  S << What << " screen=" << PointText(P) << " window=" << WindowText(H)
    << " enabled=" << (IsWindowEnabled(H) ? 1 : 0)
    << " hinstance=" << (GetWindowWord(H, GWW_HINSTANCE) == HInstance ? "ours" : "other")
    << " target=" << NameOf(FindDragTarget(P, true));
  Log(S.str());
}

class TProbeControl : public TCustomControl {
  KIV_CLASS(TProbeControl, TCustomControl)
  explicit TProbeControl(TComponent *AOwner) : TCustomControl(AOwner) { FTabStop = true; }

  void Dispatch(TMessage &M) override {
    switch (M.Msg) {
    case WM_KILLFOCUS: {
      // wParam: the window that gets the focus; none when it went to another program.
      HWND To = M.WParamWnd();
      Log("killfocus control=" + Name() + " to=" + (To ? "inside:" + WindowText(To) : "away"));
      Invalidate();
      break;
    }
    case WM_SETFOCUS:
      Log("setfocus control=" + Name());
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      TPoint At = ClientToScreen(M.Pos());
      Log(std::string("press button=") + (M.Msg == WM_LBUTTONDOWN ? "left" : "right") +
          " control=" + Name() + " client=" + PointText(M.Pos()) + " screen=" + PointText(At) +
          " capture=" + NameOf(GetCaptureControl()));
      LogUnder("under", At);
      break;
    }
    case WM_CHAR: Command(static_cast<char>(M.WParam)); return;
    default: break;
    }
    TCustomControl::Dispatch(M);
  }

  static inline TProbeControl *Main = nullptr;
  static inline TProbeControl *Far = nullptr;

protected:
  void Paint() override {
    // Yellow while it has the focus: screenshots show where the focus is.
    Canvas()->Brush()->SetColor(Focused() ? clYellow : clWhite);
    Canvas()->Rectangle(ClientRect());
  }

private:
  static void LogHelpLater(void *) {
    Log("help-later shown=" + std::to_string(HelpViewerShownContext()));
  }
  void Command(char C) {
    switch (C) {
    case 'c':
      SetCaptureControl(Main);
      Log("capture control=" + NameOf(GetCaptureControl()));
      break;
    case 'r':
      SetCaptureControl(nullptr);
      Log("capture control=" + NameOf(GetCaptureControl()));
      break;
    case 'u': {
      HCURSOR Cur = LoadCursor(HInstance, "QCURSOR");
      Screen->SetCursors(crQuestion, Cur);
      Screen->SetCursor(crQuestion);
      Log(std::string("cursor index=") + std::to_string(Screen->Cursor()) +
          " loaded=" + (Cur ? "QCURSOR" : "none"));
      break;
    }
    case 'd':
      Screen->SetCursor(crDefault);
      Log("cursor index=" + std::to_string(Screen->Cursor()));
      break;
    case 'h':
    case 'm': {
      const uint32_t Context = C == 'h' ? 2 : 4242;
      const bool Shown = Application->HelpCommand(HELP_CONTEXT, Context);
      Log("help context=" + std::to_string(Context) + " result=" + (Shown ? "1" : "0") +
          " shown=" + std::to_string(HelpViewerShownContext()));
      // The call returned at once; the viewer still shows the topic once it has the screen.
      PostCallAfter(300, &LogHelpLater, nullptr);
      break;
    }
    case 'f':
      // A focus move made by the program reaches the loser before the call returns.
      Log("focus-call begin");
      Far->SetFocus();
      Log("focus-call end");
      break;
    case 'w': {
      TPoint P;
      GetCursorPos(&P);
      LogUnder("pointer", P);
      break;
    }
    case 'q': Application->Terminate(); break;
    default: break;
    }
  }
};

TClass TProbeControl::StaticClass() {
  static const TClassInfo Info("TProbeControl", TCustomControl::StaticClass(), nullptr);
  return &Info;
}

TProbeControl *AddProbe(TForm *Form, const char *Name, int X, int Y, int W, int H) {
  auto *P = new TProbeControl(Form);
  P->SetName(Name);
  P->SetParent(Form);
  P->SetBounds(X, Y, W, H);
  return P;
}

// The events of the application and of the forms, by name.
struct TEvents : TObject {
  void AppActivate(TObject *) { Log("app-activate"); }
  void AppDeactivate(TObject *Sender) {
    Log(std::string("app-deactivate sender=") + (Sender == Application ? "Application" : "?"));
  }
  void FormActivate(TObject *Sender) {
    Log("form-activate form=" + static_cast<TForm *>(Sender)->Name());
  }
  void FormDeactivate(TObject *Sender) {
    Log("form-deactivate form=" + static_cast<TForm *>(Sender)->Name());
  }
};

void LogReady(void *) {
  auto Where = [](TControl *C) {
    return C->Name() + "=" + PointText(C->ClientToScreen(Point(0, 0))) + "," +
           std::to_string(C->Width()) + "x" + std::to_string(C->Height());
  };
  Log("ready " + Where(TProbeControl::Main) + " " + Where(TProbeControl::Far) +
      " focus=" + WindowText(GetFocus()));
}

} // namespace

int main(int Argc, char **Argv) {
  int X = 100, Y = 80;
  for (int I = 1; I + 1 < Argc; ++I)
    if (std::string(Argv[I]) == "--at" && std::sscanf(Argv[I + 1], "%d,%d", &X, &Y) != 2) {
      std::cerr << "usage: winprobe [--at X,Y]\n";
      return 2;
    }

  RegisterProbeResources();
  Application->SetTitle("Probe");
  Application->SetHelpFile("kivhelpp.hlp");
  TEvents Events;
  Application->OnActivate = TNotifyEvent::Bind<&TEvents::AppActivate>(&Events);
  Application->OnDeactivate = TNotifyEvent::Bind<&TEvents::AppDeactivate>(&Events);

  TForm *A = nullptr;
  TForm *B = nullptr;
  Application->CreateForm(A);
  Application->CreateForm(B);
  int I = 0;
  for (TForm *F : {A, B}) {
    F->SetName(I == 0 ? "FormA" : "FormB");
    F->SetCaption(I == 0 ? "Probe A" : "Probe B");
    F->SetBorderStyle(TFormBorderStyle::bsSingle);
    F->SetBounds(X + 400 * I, Y, 306, 224);
    F->OnActivate = TNotifyEvent::Bind<&TEvents::FormActivate>(&Events);
    F->OnDeactivate = TNotifyEvent::Bind<&TEvents::FormDeactivate>(&Events);
    ++I;
  }
  TProbeControl::Main = AddProbe(A, "Main", 20, 20, 120, 80);
  AddProbe(A, "Second", 160, 20, 120, 80);
  TProbeControl::Far = AddProbe(B, "Far", 20, 20, 120, 80);
  A->SetActiveControl(TProbeControl::Main);

  B->Show();
  PostCall(&LogReady, nullptr);
  Application->Run(); // shows and activates the main form, A
  Log("end");
  return 0;
}
