// The help checker: what is wrong with a form's help table, or missing from it, one finding
// each, for the form tool's --lint and for the help editor.
//
// Errors: an entry whose name is no component of the form (unless a redirect leads to it, as to
// a text that several controls share); a redirect ("->Name") to a name without an entry, or to
// entries without text; redirects that lead round in a cycle; a text with bytes that its table's
// code page has no character for (an unassigned byte, a multi-byte character cut off), at the
// offset of the first; a context id, or a control's own
// HelpContext that an entry of id 0 leaves in charge, without a topic in the help file. Notes: a
// control that gets no help, neither its own nor from a control around it, as the component
// looks it up; a popup whose box cuts its "more" line (measured in the popup's font, as the
// popup measures it); a help component whose table the form never uses (the last one's is used).
// Names compare byte for byte, as the component compares them.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <kiv/helpfiles/export.h>

namespace kiv {

class TComponent;
class TKivHelp;
class THelpFile;
class TKeptDescription;
struct TKeptObject;

// One finding of CheckHelp: an error or a note about one entry or control.
struct KIV_HELPFILES_API THelpFinding {
  bool Error = false;    // else a note
  std::string Component; // the help component whose table it concerns
  std::string Control;   // the entry's or the control's name
  int Entry = -1;        // the entry's index in the table; -1 for a control without one
  // What is wrong, for people.
  std::string Message;
};

// The findings for Help's table on Form, the component that owns it, in the table's order and
// then the controls' order. HelpFile may be null: context ids go unchecked. Which control lies
// within which comes from the controls' parents, or, with Kept (what a reader that kept what it
// did not know read), from the description's nesting, which also covers controls that lie
// within a component read generically.
// Findings name the help component by TableName where given (its owner path), else by its name.
KIV_HELPFILES_API std::vector<THelpFinding> CheckHelp(TComponent *Form, TKivHelp *Help,
                                                      const THelpFile *HelpFile,
                                                      const TKeptDescription *Kept = nullptr,
                                                      std::string_view TableName = {});

// The description's nesting of what Kept read: made once for all the help components of a
// description, which are then checked each at the cost of its own form or frame.
class KIV_HELPFILES_API THelpNesting {
public:
  // The nesting of everything Kept read.
  explicit THelpNesting(const TKeptDescription &Kept);
  TComponent *Enclosing(TComponent *C) const;           // nullptr for none
  const TKeptObject *KeptOf(const TComponent *C) const; // what was kept of it; nullptr for none

private:
  std::unordered_map<TComponent *, TComponent *> FAround;
  std::unordered_map<const TComponent *, const TKeptObject *> FKept;
};
// CheckHelp with the nesting made once, for each help component of a description in turn.
KIV_HELPFILES_API std::vector<THelpFinding> CheckHelp(TComponent *Form, TKivHelp *Help,
                                                      const THelpFile *HelpFile,
                                                      const THelpNesting &Nesting,
                                                      std::string_view TableName = {});

// "FILE: Form1/KivHelp1: bExit: error: MESSAGE", one line without its line end.
KIV_HELPFILES_API std::string FormatHelpFinding(std::string_view File, const THelpFinding &Finding);

} // namespace kiv
