// Help tables as readable data: for people (kivform --help-table) and as JSON for tools
// (--help-table --json, --set-help-table).
//
// The JSON is an object with a member for each help component, by its owner path, in the
// description's order; each is an array of its entries in stored order:
//
//   { "Form1/KivHelp1": [
//       { "name": "bExit", "contextId": 1, "text": "Leaves the program." },
//       { "name": "RadioButton3", "contextId": 0, "text": "->RadioButton1" },
//       { "name": "KivHelp1", "contextId": 0, "text": null },
//       { "name": "Panel1", "entry": false } ] }
//
// "text" is null for an entry without text (no help), which differs from an empty text; a name
// without an entry at all has "entry": false. "richText": true marks a text as rich text
// (HTML) for a Qt program's popup, which lays it out as Qt does; a form description stores plain
// texts only, and takes no entry so marked. "reservedWord" and "reservedByte" appear where they
// differ from what the component writes for a new entry (0 and 1). Read back, "contextId" and
// "text" may be left out (0 and null). Read back, a member may name its table as the description's
// tables are looked up (TFormHelpTables::IndexOf: the path, or the component's name where it names
// one table only, as JSON written before paths did).
//
// Texts are UTF-8 in the JSON and stored in their table's code page: the one its component names
// (CodePage), else the tables' fallback (TFormHelpTables::SetFallbackCodePage), else the Western
// code page (cp1252). A character that it cannot hold is refused, naming the entry; so is a stored
// text whose bytes it has no character for, which the JSON could not give back. A table whose
// component names a code page is an object instead of the array, naming it:
//
//   { "Form1/KivHelp1": { "codePage": "cp1251", "entries": [ ... ] } }
//
// Read back, that form sets the component's CodePage too ("" for none: the fallback's texts).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <kiv/core/sysutils.h>
#include <kiv/help/helptable.h>
#include <kiv/helpfiles/export.h>

namespace kiv {

class TFormHelpTables;

// JSON that does not give help tables: the message names the place (the line and column of a
// syntax error; the component, the entry's number and its name otherwise).
class KIV_HELPFILES_API EHelpTableJson : public Exception {
public:
  // With the message.
  using Exception::Exception;
};

// Help tables by their owner paths, in order.
using THelpTables = std::vector<std::pair<std::string, std::unique_ptr<TKivHelpText>>>;

// The tables as JSON, indented, with a line end; EHelpTableJson for two help components of one
// path or a name that is not valid UTF-8.
KIV_HELPFILES_API std::string HelpTablesToJson(const TFormHelpTables &Tables);
// The tables of such JSON, in its order; EHelpTableJson when it is not. With Utf8Texts the texts
// stay UTF-8 (their entries marked so), for a program that shows them as they are, not through a
// form description's code page.
KIV_HELPFILES_API THelpTables HelpTablesFromJson(std::string_view Json, bool Utf8Texts = false);
// Replaces the tables of the components that the JSON names; EHelpTableJson, with nothing
// changed, when the JSON is not such tables or names a component that the description lacks.
KIV_HELPFILES_API void SetHelpTablesFromJson(TFormHelpTables &Tables, std::string_view Json);

// The tables for people: a block for each entry, with its name, context id and text.
KIV_HELPFILES_API std::string HelpTablesForPeople(const TFormHelpTables &Tables);

} // namespace kiv
