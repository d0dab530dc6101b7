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
#pragma once

#include <string_view>

// Runs the verb that argv names: its exit status, or -1 when argv names none of these.
int RunHelpVerb(int argc, char **argv);

// Their lines of kivform's usage.
extern const char HelpVerbsUsage[];

// Bytes on standard output, whole and flushed; EWriteError ("Stream write error") when they are
// not.
void WriteToStandardOutput(std::string_view Bytes);
