// The help tables of a form description, found in the description's own bytes and replaced
// there. Changing a table rewrites only its component's HelpText.Strings and HelpText.HelpData,
// so that every other byte of the description, text or binary, stays as it was; a table that is
// the same as the stored one keeps its bytes too, however they were written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <kiv/core/codepage.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>
#include <kiv/help/helptable.h>
#include <kiv/helpfiles/export.h>

namespace kiv {

// Names, entries (present or not), texts, context ids and reserved fields all equal.
KIV_HELPFILES_API bool SameHelpTable(const TKivHelpText &A, const TKivHelpText &B);
// Makes Dest a copy of Source down to the reserved fields, which assigning a table does not
// carry (it leaves ReservedWord 0).
KIV_HELPFILES_API void CopyHelpTable(const TKivHelpText &Source, TKivHelpText &Dest);

// The help tables of a form description: read from it, changed in place, and written back into
// the description with everything else as it was.
class KIV_HELPFILES_API TFormHelpTables {
public:
  // Reads the description, text or binary. EReadError where it does not parse (with the line,
  // for a text description) or where a help component's table does not read.
  explicit TFormHelpTables(std::string Description);
  ~TFormHelpTables();

  bool Binary() const { return FBinary; } // either binary form
  // The description is in the classic binary form (classicform.h).
  bool Classic() const { return FClassic; }
  // The help components in the description's order: the objects of the help component's class
  // or of a registered class derived from it, and any other object that stores
  // HelpText.Strings or HelpText.HelpData (a descendant of another program's, read generically).
  int Count() const { return static_cast<int>(FComponents.size()); }
  // Its owner path: the form's name, any frame's on the way, its own, joined by '/'
  // (Form1/Frame1/KivHelp1). Objects nested in controls belong to their form or frame.
  const std::string &Name(int Index) const;
  const std::string &ComponentName(int Index) const; // its own name (KivHelp1)
  const std::string &ClassName(int Index) const;     // as the description names it
  // Its table, read from the description; change it in place to change the description. Its
  // code page is the one its texts are in: the component's own, else the fallback.
  TKivHelpText *Table(int Index) const;
  // The code page that the help component names for its texts (its CodePage), as described or
  // set since; empty for none. A description naming one that TCodePage does not know is refused
  // when read.
  const std::string &CodePage(int Index) const;
  // Names another (empty: none); EConvertError, with nothing changed, for a name that names none.
  void SetCodePage(int Index, std::string_view Name);
  //@{
  // The code page of the texts of the tables whose component names none: the Western one unless
  // set. Such a table, once changed, is written naming it (where it is not the Western one), so
  // that the description then says what its texts are in.
  void SetFallbackCodePage(const TCodePage &CodePage);
  const TCodePage &FallbackCodePage() const { return FFallback; }
  //@}
  //@{
  // The table that Name names: its owner path, else its path below the form (Frame1/KivHelp1)
  // or its component's name alone where that names one table only; NoTable when none does,
  // AmbiguousName for a component's name that several tables have.
  static constexpr int NoTable = -1, AmbiguousName = -2;
  //@}
  // The index of the table that Name names, or NoTable or AmbiguousName.
  int IndexOf(std::string_view Name) const;

  // The description with the tables as they are now, in its own format. EWriteError when a
  // table cannot be stored (a text too long, too many names).
  std::string Description() const;

private:
  struct TComponentInfo;
  struct TEdit;
  void Scan();
  void ScanObject(TValueReader &In, int Depth, const std::string &Owner);
  void AddEdits(const TComponentInfo &C, std::vector<TEdit> &Edits) const;
  std::string PropertyText(std::string_view Name, const std::string &Value,
                           const std::string &Pad) const;
  size_t FileOffset(size_t At) const;
  size_t ClassicOffset(size_t At) const;
  size_t TextIndent(size_t At) const;

  std::string FDescription; // as given (a UTF-16 one in UTF-8)
  std::string FBinaryForm;  // our binary form: the description itself, or made of it
  std::string FText;        // a text description's characters in UTF-8
  bool FBinary = false;
  bool FClassic = false; // a classic binary description (classicform.h)
  TOffsetMap FOffsets;   // of a classic one: where the tokens of FBinaryForm lie in it
  size_t FClassicStart = std::string::npos; // its signature, behind a resource header
  // The code page of a text description read in one, or of a classic one's strings.
  std::optional<TCodePage> FCodePage;
  size_t FBom = 0; // the length of its byte order mark
  // A UTF-16 description's byte order (its bytes held as UTF-8 with a mark); else Utf8.
  TTextFormEncoding FUtf16 = TTextFormEncoding::Utf8;
  std::string FNewLine = "\n";
  TCodePage FFallback;
  std::vector<std::pair<size_t, size_t>> FSpans; // of each object and property, by binary offset
  std::vector<size_t> FMarkAt;
  std::vector<std::unique_ptr<TComponentInfo>> FComponents;
  // For IndexOf: the tables by path, and by the other names they go by (AmbiguousName where
  // that names several).
  mutable std::unordered_map<std::string, int> FByPath, FByShortName;
};

} // namespace kiv
