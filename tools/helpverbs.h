// kivform's verbs for help tables:
//
//   kivform --help-table FILE          each help component's table, for people
//   kivform --help-table --json FILE   the same as JSON (helptable_json.h has its shape)
//   kivform --set-help-table FILE TABLE.json [-o OUT]
//                                      replaces the tables that the JSON gives; only their
//                                      HelpText lines (or bytes) change. OUT, or FILE itself,
//                                      is written through a temporary file beside it, so that a
//                                      failure leaves it as it was
//   kivform --lint FILE [--help-file FILE.hlp]
//                                      the help checker's findings (helpcheck.h), one a line;
//                                      exit status 1 on an error, not on a note
//
// With each of them, and with --po and --apply-po, --help-code-page NAME gives the code page of
// the texts of the tables whose help component names none (CodePage); without it they are in
// the Western code page. A table that --set-help-table or --apply-po changes is then written
// naming it, so that the description says what its texts are in from then on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <kiv/core/codepage.h>

// The largest file of each kind that kivform reads: form descriptions MaxFormFileSize
// (fileread.h), help files THelpFile::MaxFileSize; JSON tables and PO files, which hold only a
// form's help texts:
inline constexpr int64_t MaxTableFileSize = int64_t{16} << 20;

// A failure whose message names File, or whose message names its file itself (File empty).
struct TFailure {
  std::string File, Message;
};
// "kivform: FILE: MESSAGE" on standard error.
void ReportFailure(const TFailure &F);

// The bytes of a file the user named, at most MaxSize; a file that cannot be read is a TFailure
// (ReadFileBytes, fileread.h, says which).
std::string ReadInput(const std::string &Path, int64_t MaxSize);

// An output file named by -o: an empty name is refused before anything is done.
bool CheckOutputName(const std::string &Out);

// Takes "OPTION NAME" (or OPTION=NAME) out of argv, wherever it stands, each NAME a code page put
// in Page, Given telling whether one was there; false, with the failure reported ("OPTION: ..."),
// for a missing name or one that names no code page.
bool TakeCodePageOption(int &argc, char **argv, std::string_view Option, kiv::TCodePage &Page,
                        bool &Given);
// The same for --help-code-page, the code page of help texts.
bool TakeHelpCodePage(int &argc, char **argv, bool &Given);
// What it gave: the Western code page without it.
const kiv::TCodePage &HelpCodePage();

// Runs the verb that argv names: its exit status, or -1 when argv names none of these.
int RunHelpVerb(int argc, char **argv);

// Their lines of kivform's usage.
extern const char HelpVerbsUsage[];

// Bytes on standard output, whole and flushed; EWriteError ("Stream write error") when they are
// not.
void WriteToStandardOutput(std::string_view Bytes);
