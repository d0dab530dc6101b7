// A stand-in for a form in the component's tests: it publishes a Font, as forms do, a field for
// its KivHelp1 and a handler that an OnHelpDone in a description can name.
#pragma once

#include <kiv/core/graphics.h>
#include <kiv/help/kivhelp.h>

using namespace kiv;

class THelpForm : public TComponent {
  KIV_CLASS(THelpForm, TComponent)
  explicit THelpForm(TComponent *AOwner) : TComponent(AOwner) {}

  TFont *Font() const { return const_cast<TFont *>(&FFont); }
  void SetFont(TFont *Value) { FFont.Assign(Value); }
  void KivHelp1HelpDone(TObject *Sender) { LastDone = Sender; }

  TKivHelp *KivHelp1 = nullptr;
  TObject *LastDone = nullptr;

private:
  TFont FFont;
};

inline TClass THelpForm::StaticClass() {
  static const TPropInfo Props[] = {ObjProp<&THelpForm::Font, &THelpForm::SetFont>("Font")};
  static const TMethodInfo Methods[] = {
      PublishedMethod<&THelpForm::KivHelp1HelpDone>("KivHelp1HelpDone")};
  static const TFieldInfo Fields[] = {PublishedField<&THelpForm::KivHelp1>("KivHelp1")};
  static const TClassInfo Info("THelpForm", TComponent::StaticClass(), ConstructorOf<THelpForm>(),
                               Props, Methods, Fields);
  return &Info;
}
