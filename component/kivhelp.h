// The popup-help component and the help state that every start of help fills.
#pragma once

#include <memory>

#include <cstdint>
#include <string>

#include <kiv/core/component.h>
#include <kiv/core/graphics.h>
#include <kiv/help/export.h>
#include <kiv/help/helptable.h>

namespace kiv {

class TKivHelpPopup;
class TKivHelpMask;

// The type of the About property; never made.
class KIV_HELP_API TKivHelpAbout : public TObject {
  KIV_CLASS(TKivHelpAbout, TObject)
};

// Popup help for the controls of a form: put one on the form, fill its help table (HelpText)
// with an entry for each control by name, and start help with FocusHelp (F1), ControlHelp (a
// "What's This?" menu item) or MouseHelp (a question-mark button).
class KIV_HELP_API TKivHelp : public TComponent {
  KIV_CLASS(TKivHelp, TComponent)

  // A component on AOwner (the form whose controls it describes), with a light-yellow popup, the
  // form's font, a wrap width of 300 pixels and "Click here or press F1 for more..." as the
  // hotspot line.
  explicit TKivHelp(TComponent *AOwner);
  ~TKivHelp() override;

  //@{
  // The About property: shown by a form designer, never stored.
  TKivHelpAbout *About() const { return FAbout; }
  void SetAbout(TKivHelpAbout *Value) { FAbout = Value; }
  //@}
  //@{
  // The code page of the table's texts, as TCodePage names it; empty for the Western one.
  // EConvertError for a name that names none, which leaves the code page as it was.
  const std::string &CodePage() const { return FCodePage; }
  void SetCodePage(std::string_view Value);
  //@}
  // The help table: the component's own, which SetHelpText copies into.
  TKivHelpText *HelpText() const { return FHelpText.get(); }
  // Copies Value's names and entries into the component's own table.
  void SetHelpText(TKivHelpText *Value);
  //@{
  // The popup's background colour (light yellow, 0x00E8FFFF, at first).
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  //@}
  // The popup's font when ParentFont is false.
  TFont *Font() const { return FFont.get(); }
  // Copies Value's attributes into the component's own font.
  void SetFont(TFont *Value);
  //@{
  // Whether the popup takes its owner form's font rather than Font (true at first).
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value) { FParentFont = Value; }
  //@}
  //@{
  // The width in pixels at which the popup wraps its text (300 at first).
  uint16_t MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(uint16_t Value) { FMaxWidth = Value; }
  //@}
  // The hotspot line shown under a text that has a help topic.
  const std::string &MoreText() const { return FMoreText; }
  void SetMoreText(std::string_view Value); // cut to 255 characters
  //@{
  // Called when a popup that this component started has gone.
  TNotifyEvent OnHelpDone() const { return FOnHelpDone; }
  void SetOnHelpDone(TNotifyEvent Value) { FOnHelpDone = Value; }
  //@}

  // Copies the colour, font, wrap width and hotspot text into the help state.
  void ActivateSettings();

  // Mouse help mode: the next left click picks the control to show help for; Escape or a loss
  // of the focus ends it without help.
  void MouseHelp();
  // Help for the control that has the focus on the owner form.
  void FocusHelp();
  // Help for Control (a control or nil), or for its nearest parent below the form with help.
  void ControlHelp(TComponent *Control);

private:
  TKivHelpMask *FMask = nullptr; // made by the latest MouseHelp
  std::unique_ptr<TKivHelpText> FHelpText;
  std::string FCodePage;
  TKivHelpAbout *FAbout = nullptr;
  TColor FColor = 0;
  uint16_t FMaxWidth = 0;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = false;
  std::string FMoreText;
  TNotifyEvent FOnHelpDone;
};

// The help state: one set for the program, overwritten by every start of help. The popup
// window, made on first use.
extern KIV_HELP_API TKivHelpPopup *HelpPopup;
// Whether HelpPopup has been made (it is made once, on first use).
extern KIV_HELP_API bool PopupCreated;
// Whether the question cursor of mouse help mode has been loaded.
extern KIV_HELP_API bool CursorLoaded;
// The OnHelpDone of the component that started the latest help.
extern KIV_HELP_API TNotifyEvent CurrentOnHelpDone;
//@{
// The colour, font, wrap width and hotspot text of the latest help (ActivateSettings).
extern KIV_HELP_API TColor CurrentColor;
extern KIV_HELP_API TFont *CurrentFont; // not owned
extern KIV_HELP_API uint16_t CurrentMaxWidth;
extern KIV_HELP_API std::string CurrentMoreText;
//@}

// Makes the component's classes known to form descriptions.
KIV_HELP_API void RegisterKivHelpClasses();
// Puts the popup's form description and the question cursor "QCURSOR" among the program's
// resources, the first time it is called; the component calls it before it needs them.
KIV_HELP_API void NeedKivHelpResources();

} // namespace kiv
