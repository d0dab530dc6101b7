#include <kiv/help/kivhelp.h>

#include <kiv/help/mousehelp.h>
#include <kiv/help/popup.h>
#include <kiv/help/resolution.h>

namespace kiv {

// Generated from resources/ by the component's build.
void RegisterKivHelpResources();

namespace {
// The component whose settings the help state holds now.
const TKivHelp *SettingsSource = nullptr;
} // namespace

TKivHelpPopup *HelpPopup = nullptr;
bool PopupCreated = false;
bool CursorLoaded = false;
TNotifyEvent CurrentOnHelpDone;
TColor CurrentColor = 0;
TFont *CurrentFont = nullptr;
uint16_t CurrentMaxWidth = 0;
std::string CurrentMoreText;

TClass TKivHelpAbout::StaticClass() {
  static const TClassInfo Info("TKivHelpAbout", TObject::StaticClass(), nullptr);
  return &Info;
}

TClass TKivHelp::StaticClass() {
  static const TPropInfo Props[] = {
      ObjProp<&TKivHelp::About, &TKivHelp::SetAbout>("About").NotStored(),
      // Before the texts that it says how to read; only where it is not the Western one, so
      // that a description of a table in that code page stays as it always was.
      StrProp<&TKivHelp::CodePage, &TKivHelp::SetCodePage>("CodePage")
          .StoredWhen([](const TObject *O) {
            return !static_cast<const TKivHelp *>(O)->CodePage().empty();
          }),
      ObjProp<&TKivHelp::HelpText, &TKivHelp::SetHelpText>("HelpText"),
      OrdProp<&TKivHelp::Color, &TKivHelp::SetColor>("Color", &TypeInfoColor),
      ObjProp<&TKivHelp::Font, &TKivHelp::SetFont>("Font"),
      OrdProp<&TKivHelp::ParentFont, &TKivHelp::SetParentFont>("ParentFont", &TypeInfoBoolean),
      OrdProp<&TKivHelp::MaxWidth, &TKivHelp::SetMaxWidth>("MaxWidth", &TypeInfoWord),
      StrProp<&TKivHelp::MoreText, &TKivHelp::SetMoreText>("MoreText"),
      EventProp<&TKivHelp::OnHelpDone, &TKivHelp::SetOnHelpDone>("OnHelpDone"),
  };
  static const TClassInfo Info("TKivHelp", TComponent::StaticClass(), ConstructorOf<TKivHelp>(),
                               Props);
  return &Info;
}

TKivHelp::TKivHelp(TComponent *AOwner) : TComponent(AOwner) {
  FHelpText = std::make_unique<TKivHelpText>();
  FColor = 0x00E8FFFF;
  FParentFont = true;
  FFont = std::make_unique<TFont>();
  FFont->SetHeight(-11);
  FFont->SetName("MS Sans Serif");
  FMaxWidth = 300;
  FMoreText = "Click here or press F1 for more...";
  // Screen readers read the help texts as the controls' descriptions.
  SetAccessibleDescriber(&HelpDescription);
}

TKivHelp::~TKivHelp() {
  // The help state refers to this component's event and font (or its form's): nothing may
  // call or draw with them once it is gone, so the popup they belong to goes first.
  if (SettingsSource == this) {
    SettingsSource = nullptr;
    CurrentOnHelpDone = TNotifyEvent();
    if (HelpPopup && HelpPopup->Visible()) HelpPopup->Hide();
    CurrentFont = nullptr;
  }
}

void TKivHelp::SetHelpText(TKivHelpText *Value) {
  FHelpText->AssignHelp(Value);
}

void TKivHelp::SetCodePage(std::string_view Value) {
  FHelpText->SetCodePage(Value.empty() ? TCodePage() : TCodePage(Value));
  FCodePage = Value;
}

void TKivHelp::SetFont(TFont *Value) {
  FFont->Assign(Value);
}

void TKivHelp::SetMoreText(std::string_view Value) {
  FMoreText = Value.substr(0, 255);
}

void TKivHelp::ActivateSettings() {
  CurrentColor = FColor;
  CurrentMoreText = FMoreText;
  // With ParentFont, the owner's own Font object (a form's, in practice); an owner without a
  // font, or none at all, leaves the component's font.
  TFont *Font = FFont.get();
  if (FParentFont && Owner())
    if (const TPropInfo *P = Owner()->ClassType()->FindProp("Font"); P && P->GetObj)
      if (TObject *OwnerFont = P->GetObj(Owner()); Is<TFont>(OwnerFont))
        Font = static_cast<TFont *>(OwnerFont);
  CurrentFont = Font;
  CurrentMaxWidth = FMaxWidth;
  SettingsSource = this;
}

void RegisterKivHelpClasses() {
  // The paint box is named by the popup's own description.
  RegisterClasses({TKivHelp::StaticClass(), TKivHelpPopup::StaticClass(),
                   TKivHelpMask::StaticClass(), TPaintBox::StaticClass()});
}

void NeedKivHelpResources() {
  static bool Registered = false;
  if (Registered) return;
  Registered = true;
  RegisterKivHelpResources();
  RegisterKivHelpClasses();
}

} // namespace kiv
