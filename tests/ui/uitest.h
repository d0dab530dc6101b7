// Small controls and a form for the window tests: a plain panel, a graphic label, and a form with
// real push buttons read from a text description.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <kiv/core/resources.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/stdctrls.h>

using namespace kiv;

namespace uitest {

// A group: a plain window of its own that holds other controls.
class TTestPanel : public TCustomControl {
  // Declares StaticClass, which has to be defined outside the class body, as done just below.
  KIV_CLASS(TTestPanel, TCustomControl)
  explicit TTestPanel(TComponent *AOwner) : TCustomControl(AOwner) { FColor = clBtnFace; }
};
inline TClass TTestPanel::StaticClass() {
  // Built on the first call and kept until the program ends, so the pointer returned stays valid.
  // The constructor entry lets the reader create a panel from the class name in a description.
  static const TClassInfo Info("TTestPanel", TCustomControl::StaticClass(),
                               ConstructorOf<TTestPanel>());
  return &Info;
}

class TTestLabel : public TGraphicControl {
  KIV_CLASS(TTestLabel, TGraphicControl)
  explicit TTestLabel(TComponent *AOwner) : TGraphicControl(AOwner) {}
  // Counts calls of Paint, so a test can tell whether a repaint took place.
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TRect R = ClientRect();
    DrawText(Canvas()->Handle(), Caption().c_str(), -1, &R, DT_WORDBREAK);
  }
};
inline TClass TTestLabel::StaticClass() {
  // Caption must be published here for the description's Caption line to be read into a label.
  static const TPropInfo Props[] = {StrProp<&TControl::Caption, &TControl::SetCaption>("Caption")};
  static const TClassInfo Info("TTestLabel", TGraphicControl::StaticClass(),
                               ConstructorOf<TTestLabel>(), Props);
  return &Info;
}

class TTestForm : public TForm {
  KIV_CLASS(TTestForm, TForm)
  explicit TTestForm(TComponent *AOwner) : TForm(AOwner) {}

  // This and the four pointers below are null until the description is read; each is filled
  // through the Fields table by the object of the same name.
  TTestLabel *Label1 = nullptr;
  TTestPanel *Panel1 = nullptr;
  TButton *bInner = nullptr;
  TButton *bOK = nullptr;
  TButton *bCancel = nullptr;
  std::vector<std::string> Log;
  // At 0 nothing is swallowed.
  WORD SwallowKey = 0;

  // Logs the key before swallowing it, so a swallowed key still appears under its own number. Key
  // is a reference, and 0 tells the caller that the key is used up.
  void FormKeyDown(TObject *, WORD &Key, TShiftState) {
    Log.push_back("form key " + std::to_string(Key));
    if (Key == SwallowKey) Key = 0;
  }
  void FormShow(TObject *) {
    // Records whether the window was visible at the moment of the event, which shows on which side
    // of the change the event comes.
    Log.push_back(std::string("show visible=") + (IsWindowVisible(Handle()) ? "1" : "0"));
  }
  void FormHide(TObject *) {
    Log.push_back(std::string("hide visible=") + (IsWindowVisible(Handle()) ? "1" : "0"));
  }
  void FormActivate(TObject *) { Log.push_back("activate"); }
  void FormDeactivate(TObject *) { Log.push_back("deactivate"); }
};

inline TClass TTestForm::StaticClass() {
  // These names must match the handler names in the description, such as OnShow = FormShow.
  static const TMethodInfo Methods[] = {
      PublishedMethod<&TTestForm::FormKeyDown>("FormKeyDown"),
      PublishedMethod<&TTestForm::FormShow>("FormShow"),
      PublishedMethod<&TTestForm::FormHide>("FormHide"),
      PublishedMethod<&TTestForm::FormActivate>("FormActivate"),
      PublishedMethod<&TTestForm::FormDeactivate>("FormDeactivate"),
  };
  static const TFieldInfo Fields[] = {
      PublishedField<&TTestForm::Label1>("Label1"),   PublishedField<&TTestForm::Panel1>("Panel1"),
      PublishedField<&TTestForm::bInner>("bInner"),   PublishedField<&TTestForm::bOK>("bOK"),
      PublishedField<&TTestForm::bCancel>("bCancel"),
  };
  // The empty braces mean that the form publishes no properties of its own, only methods and
  // fields.
  static const TClassInfo Info("TTestForm", TForm::StaticClass(), ConstructorOf<TTestForm>(), {},
                               Methods, Fields);
  return &Info;
}

// Tab order runs bCancel (0), bOK (1), Panel1 (2), the reverse of the order in which they are
// described, so a test can tell the two apart.
inline const char TestFormText[] = R"(object TestForm: TTestForm
  Left = 100
  Top = 80
  Width = 308
  Height = 226
  Caption = 'Test form'
  KeyPreview = True
  ActiveControl = bOK
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  OnHide = FormHide
  OnActivate = FormActivate
  OnDeactivate = FormDeactivate
  object Label1: TTestLabel
    Left = 8
    Top = 4
    Width = 120
    Height = 13
    Caption = 'A label'
  end
  object Panel1: TTestPanel
    Left = 8
    Top = 24
    Width = 140
    Height = 80
    TabOrder = 2
    object bInner: TButton
      Left = 10
      Top = 30
      Caption = '&Inner'
      TabOrder = 0
    end
  end
  object bOK: TButton
    Left = 20
    Top = 160
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object bCancel: TButton
    Left = 110
    Top = 160
    Caption = 'Cancel'
    Cancel = True
    ModalResult = 2
    TabOrder = 0
  end
end
)";

// Later calls do nothing, so any test may call this first.
inline void RegisterTestForm() {
  static bool Done = false;
  if (Done) return;
  Done = true;
  RegisterClasses({TTestForm::StaticClass(), TButton::StaticClass(), TTestPanel::StaticClass(),
                   TTestLabel::StaticClass()});
  // Registered under the class name, without the literal's closing zero.
  RegisterResource("FORM", "TTestForm", TestFormText, sizeof TestFormText - 1);
}

// Lets the platform deliver what is queued (activation, posted messages, repaints).
inline void Pump(int Rounds = 5) {
  // Handling one message can queue others, hence several rounds.
  for (int I = 0; I < Rounds; ++I) Application->ProcessMessages();
}

} // namespace uitest
