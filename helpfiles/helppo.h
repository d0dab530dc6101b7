// Help texts and gettext's PO files: a template of a description's texts for translators, and
// their translations put back into the description.
//
// A message is the text of one entry: its context the table's path and the entry's name
// (Form1/KivHelp1/bExit), its msgid the text in UTF-8. Entries without text, with an empty text
// and redirects ("->Name") are no messages. The stored texts are bytes in their table's code page
// (TFormHelpTables::Table's, the Western code page, cp1252, unless the component or the fallback
// names another); a text with bytes that it has no character for is refused by the template,
// naming it, and is left alone by applying. Their line breaks, CR LF, are "\n" in the PO and
// come back as CR LF (a lone CR is "\r" and comes back as it was). A translation that is the same
// as its msgid leaves its entry as it was, so a text with any other line breaks survives a round
// trip untranslated.
//
// PO files are read by gettext's own library (libgettextpo), in the charset their header names.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

class TFormHelpTables;

// The template (.pot) of a description's help texts; Title names it in the header. EConvertError
// for a text whose bytes its code page has no character for.
std::string HelpPoTemplate(const TFormHelpTables &Help, std::string_view Title);

// What applying a PO file did.
struct TPoApplied {
  int Translated = 0;   // messages whose translation was put in (one may serve several entries)
  int Fuzzy = 0;        // messages marked fuzzy, whose entries were kept
  int Untranslated = 0; // messages without a translation, whose entries were kept
  std::vector<std::string> Warnings; // each "PO:LINE: what", one line each
};

// Raised with every problem found, one line each, each "PO:LINE: context: what" (LINE where
// the message is known to be). Help may have been changed in part.
class EPoError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// Reads the PO file whose bytes are Po (read once, by the caller; PoPath names it in messages)
// and puts each translated message, neither fuzzy nor obsolete, into the entries it is the
// message of. A translation with a character that the code page has no byte for, one that would
// make a redirect, or one too long to store is refused, as is a PO file that gettext's library
// reports errors in. Applied holds what was done and the warnings, also when it fails.
void ApplyHelpPo(TFormHelpTables &Help, std::string_view Po, const std::string &PoPath,
                 TPoApplied &Applied);

} // namespace kiv
