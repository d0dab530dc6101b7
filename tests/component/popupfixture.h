// A form for the tests of the popup, help resolution and mouse help mode: a group with two
// windowed controls in it, a label, a button and a help component, read from a small text
// description; help tables filled in code; help requests and the end of help recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <kiv/core/resources.h>
#include <kiv/core/streams.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/help/resolution.h>
#include <kiv/ui/forms.h>
#include <kiv/winapi/winhelp.h>
#include <kiv/winapi/winsim.h>

using namespace kiv;

namespace popuptest {

// A windowed control that takes the focus (and paints a plain fill).
class TTestWin : public TCustomControl {
  KIV_CLASS(TTestWin, TCustomControl)
  explicit TTestWin(TComponent *AOwner) : TCustomControl(AOwner) {
    FTabStop = true;
    FColor = clBtnFace;
  }

protected:
  void Paint() override {
    Canvas()->Brush()->SetColor(FColor);
    Canvas()->FillRect(ClientRect());
  }
};
inline TClass TTestWin::StaticClass() {
  static const TClassInfo Info("TTestWin", TCustomControl::StaticClass(),
                               ConstructorOf<TTestWin>());
  return &Info;
}

// A control without a window.
class TTestLabel : public TGraphicControl {
  KIV_CLASS(TTestLabel, TGraphicControl)
  explicit TTestLabel(TComponent *AOwner) : TGraphicControl(AOwner) {}
};
inline TClass TTestLabel::StaticClass() {
  static const TClassInfo Info("TTestLabel", TGraphicControl::StaticClass(),
                               ConstructorOf<TTestLabel>());
  return &Info;
}

class THelpTestForm : public TForm {
  KIV_CLASS(THelpTestForm, TForm)
  explicit THelpTestForm(TComponent *AOwner) : TForm(AOwner) {}

  TTestWin *GroupBox1 = nullptr;
  TTestWin *RadioButton1 = nullptr;
  TTestWin *RadioButton2 = nullptr;
  TTestLabel *Label1 = nullptr;
  TTestWin *Button1 = nullptr;
  TKivHelp *KivHelp1 = nullptr;
};
inline TClass THelpTestForm::StaticClass() {
  static const TFieldInfo Fields[] = {
      PublishedField<&THelpTestForm::GroupBox1>("GroupBox1"),
      PublishedField<&THelpTestForm::RadioButton1>("RadioButton1"),
      PublishedField<&THelpTestForm::RadioButton2>("RadioButton2"),
      PublishedField<&THelpTestForm::Label1>("Label1"),
      PublishedField<&THelpTestForm::Button1>("Button1"),
      PublishedField<&THelpTestForm::KivHelp1>("KivHelp1"),
  };
  static const TClassInfo Info("THelpTestForm", TForm::StaticClass(),
                               ConstructorOf<THelpTestForm>(), {}, {}, Fields);
  return &Info;
}

// Borderless, so that the client area starts at (Left, Top) on the screen.
inline const char HelpTestFormText[] = R"(object HelpTestForm: THelpTestForm
  Left = 100
  Top = 50
  Width = 400
  Height = 260
  BorderStyle = bsNone
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  object GroupBox1: TTestWin
    Left = 20
    Top = 30
    Width = 200
    Height = 120
    HelpContext = 5
    TabOrder = 0
    object RadioButton1: TTestWin
      Left = 10
      Top = 20
      Width = 100
      Height = 20
      TabOrder = 0
    end
    object RadioButton2: TTestWin
      Left = 10
      Top = 60
      Width = 100
      Height = 20
      HelpContext = 7
      TabOrder = 1
    end
  end
  object Label1: TTestLabel
    Left = 240
    Top = 30
    Width = 80
    Height = 16
  end
  object Button1: TTestWin
    Left = 240
    Top = 80
    Width = 75
    Height = 25
    TabOrder = 1
  end
  object KivHelp1: TKivHelp
    Color = clWhite
    MaxWidth = 200
  end
end
)";

inline void Register() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterKivHelpClasses();
  RegisterClasses(
      {THelpTestForm::StaticClass(), TTestWin::StaticClass(), TTestLabel::StaticClass()});
  RegisterResource("FORM", "THelpTestForm", HelpTestFormText, sizeof HelpTestFormText - 1);
}

// An entry as the stored form gives it: Text nullptr for none, "" for an empty one.
inline TKivHelpData *NewEntry(const char *Text, int32_t ContextId = 0) {
  TMemoryStream S;
  auto Put = [&](const void *P, int32_t N) { S.WriteBuffer(P, N); };
  const uint8_t Zero[2] = {0, 0};
  Put(Zero, 2);
  const size_t L = Text ? std::strlen(Text) + 1 : 0;
  const uint8_t Len[2] = {static_cast<uint8_t>(L), static_cast<uint8_t>(L >> 8)};
  Put(Len, 2);
  if (L) Put(Text, static_cast<int32_t>(L));
  Put(Zero, 1);
  uint8_t Ctx[4];
  for (int I = 0; I < 4; ++I) Ctx[I] = static_cast<uint8_t>(uint32_t(ContextId) >> (8 * I));
  Put(Ctx, 4);
  S.SetPosition(0);
  return TKivHelpData::CreateFromStream(&S);
}

inline TKivHelpData *AddHelp(TKivHelp *Help, const std::string &Name, const char *Text,
                             int32_t ContextId = 0) {
  TKivHelpData *E = NewEntry(Text, ContextId);
  Help->HelpText()->AddObject(Name, E);
  return E;
}

inline TKivHelpPopup *ThePopup() {
  if (!PopupCreated) {
    NeedKivHelpResources();
    Application->CreateForm(HelpPopup);
    PopupCreated = true;
  }
  return HelpPopup;
}

inline void Pump(int Rounds = 5) {
  for (int I = 0; I < Rounds; ++I) Application->ProcessMessages();
}

// What happened, in order: "done <class of Sender>", "app <class of Sender>",
// "help <command> <data>".
inline std::vector<std::string> &Log() {
  static std::vector<std::string> L;
  return L;
}
inline std::vector<TObject *> &Senders() {
  static std::vector<TObject *> S;
  return S;
}

class TRecorder : public TObject {
public:
  void HelpDone(TObject *Sender) {
    Log().push_back("done " + std::string(Sender ? Sender->ClassName() : "nil"));
    Senders().push_back(Sender);
  }
  void AppDeactivate(TObject *Sender) {
    Log().push_back("app " + std::string(Sender ? Sender->ClassName() : "nil"));
    Senders().push_back(Sender);
  }
  TNotifyEvent Done() { return TNotifyEvent::Bind<&TRecorder::HelpDone>(this); }
  TNotifyEvent App() { return TNotifyEvent::Bind<&TRecorder::AppDeactivate>(this); }
};

inline bool RecordHelp(const char *, unsigned Command, uint32_t Data) {
  Log().push_back("help " + std::to_string(Command) + " " + std::to_string(Data));
  return true;
}

// Each test starts with no form, the popup hidden, the help requests recorded and an empty log.
class HelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    Register();
    Application->Reset();
    SetHelpHook(&RecordHelp);
    Log().clear();
    Senders().clear();
    Application->OnDeactivate = TNotifyEvent();
  }
  void TearDown() override {
    if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
    for (TForm *F : Forms) delete F;
    Forms.clear();
    Pump();
    SetCaptureControl(nullptr);
    Screen->SetCursor(crDefault);
    SetHelpHook(nullptr);
    CurrentOnHelpDone = TNotifyEvent();
    Application->OnDeactivate = TNotifyEvent();
  }
  THelpTestForm *NewForm(int Left = 100, int Top = 50) {
    THelpTestForm *F = nullptr;
    Application->CreateForm(F);
    // Forms of one class need names of their own.
    static int Made = 0;
    F->SetName("HelpTestForm" + std::to_string(++Made));
    Forms.push_back(F);
    F->SetBounds(Left, Top, F->Width(), F->Height());
    F->KivHelp1->SetOnHelpDone(Recorder.Done());
    return F;
  }
  // Shows the form and gives it the activation.
  THelpTestForm *ShownForm(int Left = 100, int Top = 50) {
    THelpTestForm *F = NewForm(Left, Top);
    F->Show();
    Pump();
    return F;
  }
  std::vector<TForm *> Forms;
  TRecorder Recorder;
};

} // namespace popuptest
