// A form description opened to edit the help table of one of its help components: the lines the
// help editor lists (the form's controls and menu items, and the entries that name none of them),
// each line's entry and what its popup shows, editing the entries, and saving the table back
// into the file in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <kiv/core/generic.h>
#include <kiv/help/kivhelp.h>
#include <kiv/help/popup.h>
#include <kiv/help/resolution.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helpcheck.h>

namespace kiv {

// What an entry holds.
enum class TKivHelpState {
  NoEntry,  // no entry at all: no help
  NoText,   // an entry without a text: no help either, but it keeps its context id
  Empty,    // an empty text: the popup shows an empty box
  Text,     // a text of its own
  Redirect, // "->Name": the help of another name
};

// One line of the editor's list. Each control and menu item of the form has one, with its entry
// (if any); so has every other entry of the table: one naming a component that gets no help by
// its name (not a control), one naming no component of the form that a redirect leads to (a
// text that several controls share), one naming no component at all that nothing leads to (an
// orphan, to be removed), and a second entry of a name (never shown).
struct TKivHelpLine {
  enum TKind { Control, MenuItem, OtherComponent, Shared, Orphan, Duplicate };
  std::string Name;
  TKind Kind = Control;
  int Entry = -1; // the entry's index in the table; -1 for none
  TComponent *Component = nullptr;
};

class TKivHelpDocument {
public:
  // Reads FileName (text or binary form) into the class library's and the component's classes,
  // reading any other class generically as the form tool does. Fails with the reader's message
  // (and line, for a text description); a file that is no regular one, or over MaxFormFileSize,
  // is refused before it is read (fileread.h). Fallback is the code page of the texts of a table
  // whose help component names none (CodePage); a table of such a component is saved naming it,
  // where it is not the Western one.
  explicit TKivHelpDocument(std::string FileName, const TCodePage &Fallback = WesternCodePage());
  ~TKivHelpDocument();
  TKivHelpDocument(const TKivHelpDocument &) = delete;
  TKivHelpDocument &operator=(const TKivHelpDocument &) = delete;

  const std::string &FileName() const { return FFileName; }
  bool Binary() const { return FBinary; }
  // The help components of the description, in its order: the name of each, dotted after the
  // names of the inline frames it lies in.
  std::vector<std::string> HelpComponents() const;
  // Opens the table of the component named so (empty: the description's only one). Fails when
  // there is none, or none of that name, or several and none named.
  void Choose(std::string_view Name);
  const std::string &ComponentName() const { return FComponentName; }
  TKivHelp *Help() const { return FHelp; }
  // Of HelpComponents, the one whose table the form's controls get their help from: the form's
  // last help component (empty when the form itself has none, only its frames).
  std::string FormsHelpComponent() const;

  // Sorted by name as the list box sorts (letter case ignored; equal names in table order).
  const std::vector<TKivHelpLine> &Lines() const { return FLines; }
  // The line of a component's (or entry's) name, -1 for none; letter case counts.
  int FindLine(std::string_view Name) const;

  TKivHelpData *EntryOf(int Line) const;
  TKivHelpState StateOf(int Line) const;
  // The code page that the table's texts are in.
  const TCodePage &CodePage() const;
  // In UTF-8, from the table's code page; empty without a text. Bytes that the code page has no
  // character for are U+FFFD, as the popup shows them (and the checker names them).
  std::string TextOf(int Line) const;
  int32_t ContextIdOf(int Line) const; // 0 without an entry
  // Where the line's help leads: through redirects, and for a control without help of its own,
  // to the first parent that has some (as help is looked up).
  TKivHelpResolution Resolve(int Line) const;
  // The start of the line's text as the list shows it, or what stands in for it.
  std::string Summary(int Line) const;
  // A sentence on the line's state, its redirect and what the popup shows.
  std::string Describe(int Line) const;
  // The popup's look for the line: the text help shows, in the component's settings.
  TKivPopupLook Look(int Line) const;

  // Editing: each is refused with a message in Error, the entry unchanged, when it cannot be
  // stored. A line without an entry gets one. SetText stores the text in the table's code page,
  // refusing a character that it cannot hold; the text that TextOf gives leaves the entry's
  // bytes as they are, even those that it showed as U+FFFD.
  bool SetText(int Line, std::string_view Utf8, std::string &Error);
  void SetNoText(int Line);
  bool SetContextId(int Line, std::string_view Text, std::string &Error);
  // Removes the line's entry; the line goes too unless it is a component's.
  void Remove(int Line);
  // A context id as typed: a whole number from 0 to 2147483647.
  static bool ParseContextId(std::string_view Text, int32_t &Id, std::string &Error);

  // The program's help file, for the checker: the one that the form's HelpFile names (beside
  // the form when relative), else the one beside the form with its name and ".hlp"; empty when
  // neither is there.
  std::string FindHelpFile() const;
  // Reads the help file that context ids are checked against from then on (empty: none).
  // Fails with the help file's EHelpFileError (naming it, and the line), or the reader's
  // EFOpenError; the one used before stays.
  void UseHelpFile(const std::string &Path);
  const std::string &HelpFileName() const { return FHelpFileName; }
  // What the help checker finds in the table, context ids against the help file in use
  // (unchecked without one).
  std::vector<THelpFinding> Check() const;

  // The table differs from the one in the file.
  bool Modified() const;
  // The file no longer holds what was read from it (or last saved to it), or is gone.
  bool ChangedOnDisk() const;
  // When the document last had the file's bytes: read when opened, written by Save, or read
  // again by Reload.
  enum TLastRead { Opened, SavedHere, Reloaded };
  TLastRead LastRead() const { return FLastRead; }
  enum TSaveResult { Saved, NotSavedChangedOnDisk };
  // Writes the description with the new table (only its HelpText changed) to a file beside it,
  // which then takes its place: a failed write leaves the old file whole. A file that another
  // program changed since is left alone unless Overwrite. Fails with EWriteError.
  TSaveResult Save(bool Overwrite = false);
  // Reads the file again, with the table of the same component, as it is on the disk now: the
  // changes not saved are gone. Fails as opening does, or when the component is no longer
  // there; the document stays as it was then.
  void Reload();

private:
  void BuildLines();
  TKivHelpLine &LineAt(int Line);
  const TKivHelpLine &LineAt(int Line) const;
  // The line's entry, made (without a text) if it has none.
  TKivHelpData *NeedEntry(int Line);
  // The help topic that the popup's last line opens, 0 for none.
  int32_t TopicOf(int Line, const TKivHelpResolution &R) const;

  std::string FFileName;
  TCodePage FFallback;
  std::string FBytes; // the file as read or last saved
  bool FBinary = false;
  TKeptDescription FKept;
  std::unique_ptr<TComponent> FRoot;
  TKivHelp *FHelp = nullptr;
  std::string FComponentName;
  // The tables in the file's own bytes, the chosen one's index among them, and its table as the
  // file has it.
  std::unique_ptr<TFormHelpTables> FTables;
  int FTableIndex = -1;
  TKivHelpText FSaved;
  std::vector<TKivHelpLine> FLines;
  std::unique_ptr<TFont> FKeptFont; // the owner's font, from values kept of a generic owner
  TLastRead FLastRead = Opened;
  std::shared_ptr<const THelpFile> FHelpFile;
  std::string FHelpFileName;
};

} // namespace kiv
