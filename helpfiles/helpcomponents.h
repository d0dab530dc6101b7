// The help components of a description read as components: the same tables that
// TFormHelpTables finds in its bytes, by the same owner paths, for the code that needs the
// components themselves (the checker, the editor).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <kiv/helpfiles/export.h>

namespace kiv {

class TComponent;
class TFont;
class TFormHelpTables;
class TKeptDescription;
struct TKeptObject;
class TKivHelp;
class TReader;

// Makes Reader read the tables' classes that this program does not register (another program's
// own descendants of the help component) as the help component, so that their tables are
// components too.
KIV_HELPFILES_API void ReadTableClassesAsHelp(const TFormHelpTables &Tables, TReader &Reader);

// A help component of a description read keeping what was unknown.
struct KIV_HELPFILES_API THelpComponentRead {
  std::string Path;  // as TFormHelpTables::Name gives it
  TKivHelp *Help;    // the component
  TComponent *Owner; // the form or the frame it belongs to
};

// The help components of a description read keeping what was unknown, in the description's order.
KIV_HELPFILES_API std::vector<THelpComponentRead> HelpComponentsRead(const TKeptDescription &Kept);

// The font that the "Font." values kept of Component give (the default font where there are
// none), for a component whose class has no Font of its own (a form of another program, read
// generically); nullptr when its class has one or it is not in Kept. A value that the class
// library cannot take keeps its default.
KIV_HELPFILES_API std::unique_ptr<TFont> KeptFontOf(const TKeptDescription &Kept,
                                                    const TComponent *Component);
// The same from what was kept of Component (Kept, nullptr for nothing), found already.
KIV_HELPFILES_API std::unique_ptr<TFont> KeptFontOf(const TKeptObject *Kept,
                                                    const TComponent *Component);
// The font that Help's popup shows its text in: with ParentFont its owner's (the owner's Font,
// else OwnerKeptFont, KeptFontOf the owner), else its own.
KIV_HELPFILES_API TFont *HelpPopupFont(const TKivHelp *Help, TFont *OwnerKeptFont);

} // namespace kiv
