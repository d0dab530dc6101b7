#include "stdreg.h"

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "menus.h"
#include "stdctrls.h"

// The standard glyphs of bitmap buttons, built into the library.
void RegisterStandardResources();

void RegisterStandardClasses() {
  RegisterStandardResources();
  RegisterClasses({TForm::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TGroupBox::StaticClass(), TListBox::StaticClass(),
                   TMemo::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass(),
                   TSpeedButton::StaticClass(), TBitBtn::StaticClass(), TBevel::StaticClass(),
                   TPaintBox::StaticClass(), TPopupMenu::StaticClass(), TMenuItem::StaticClass()});
}
