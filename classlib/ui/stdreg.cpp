#include <kiv/ui/stdreg.h>

#include <kiv/ui/buttons.h>
#include <kiv/ui/extctrls.h>
#include <kiv/ui/forms.h>
#include <kiv/ui/menus.h>
#include <kiv/ui/stdctrls.h>

namespace kiv {

// The standard glyphs of bitmap buttons, built into the library.
void RegisterStandardResources();

void RegisterStandardClasses() {
  RegisterStandardResources();
  RegisterClasses({TForm::StaticClass(), TButton::StaticClass(), TCheckBox::StaticClass(),
                   TRadioButton::StaticClass(), TGroupBox::StaticClass(), TListBox::StaticClass(),
                   TMemo::StaticClass(), TEdit::StaticClass(), TLabel::StaticClass(),
                   TSpeedButton::StaticClass(), TBitBtn::StaticClass(), TBevel::StaticClass(),
                   TPaintBox::StaticClass(), TPopupMenu::StaticClass(), TMenuItem::StaticClass(),
                   TScrollBar::StaticClass()});
}

} // namespace kiv
