/*
 * Prints, replaces and checks the help tables inside form descriptions, and takes code page
 * options out of a command line. TakeHelpCodePage has to run before RunHelpVerb: it shortens argv,
 * so the verbs can count their arguments by position, and it fills the page that the verbs fetch
 * through HelpCodePage. RunHelpVerb picks the verb, and failures below it travel as exceptions
 * that it turns into one line on standard error and status 1. Results are built whole in memory
 * before they are written, so a failure while reading or checking leaves no partial output.
 */
#include "helpverbs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kivform_classes.h"
#include <kiv/core/filer.h>
#include <kiv/core/fileread.h>
#include <kiv/core/filereplace.h>
#include <kiv/core/generic.h>
#include <kiv/core/helpfile.h>
#include <kiv/help/kivhelp.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helpcheck.h>
#include <kiv/helpfiles/helpcomponents.h>
#include <kiv/helpfiles/helptable_json.h>

using namespace kiv;

const char HelpVerbsUsage[] =
    "       kivform --help-table [--json] FILE\n"
    "       kivform --set-help-table FILE TABLE.json [-o OUT]\n"
    "       kivform --lint FILE [--help-file FILE.hlp]\n"
    "  with these and --po, --apply-po: --help-code-page NAME, the code page (cp1251, cp932,\n"
    "  ...) of the help texts of a table whose component names none (default cp1252); a table\n"
    "  that --set-help-table or --apply-po changes is then written naming it\n";

namespace {
// Set by TakeHelpCodePage and read through HelpCodePage; it stays default-constructed when the
// option is absent.
kiv::TCodePage GivenCodePage;
} // namespace

// Scans all arguments and removes each occurrence, so with several the last one decides Page. On
// failure, occurrences before the bad one are already gone from argv.
bool TakeCodePageOption(int &argc, char **argv, std::string_view Option, TCodePage &Page,
                        bool &Given) {
  Given = false;
  const std::string Name(Option);
  for (int I = 1; I < argc; ++I) {
    const std::string_view A = argv[I];
    // The size test keeps the index in range, and the '=' test keeps a longer option that merely
    // starts with the same letters from matching.
    const bool Joined =
        A.starts_with(Option) && A.size() > Option.size() && A[Option.size()] == '=';
    if (A != Option && !Joined) continue;
    if (!Joined && I + 1 >= argc) {
      ReportFailure({{}, Name + ": the code page's name is missing"});
      return false;
    }
    try {
      Page = TCodePage(Joined ? A.substr(Option.size() + 1) : std::string_view(argv[I + 1]));
    } catch (const Exception &E) {
      ReportFailure({{}, Name + ": " + E.Message()});
      return false;
    }
    Given = true;
    const int Taken = Joined ? 1 : 2;
    // With argc 5 and the option at I = 2 in its two-word form, argv[4] moves to 2 and the null at
    // argv[5] to 3, leaving argc 3.
    for (int J = I; J + Taken <= argc; ++J) argv[J] = argv[J + Taken]; // with argv[argc]'s null
    argc -= Taken;
    // The next argument has moved into this slot, so the loop's increment must bring it back here
    // or that argument would be skipped.
    --I;
  }
  return true;
}

bool TakeHelpCodePage(int &argc, char **argv, bool &Given) {
  return TakeCodePageOption(argc, argv, "--help-code-page", GivenCodePage, Given);
}

const TCodePage &HelpCodePage() {
  return GivenCodePage;
}

void ReportFailure(const TFailure &F) {
  if (F.File.empty())
    std::fprintf(stderr, "kivform: %s\n", F.Message.c_str());
  else
    std::fprintf(stderr, "kivform: %s: %s\n", F.File.c_str(), F.Message.c_str());
}

std::string ReadInput(const std::string &Path, int64_t MaxSize) {
  try {
    return ReadFileBytes(Path, MaxSize);
  } catch (const EStreamError &E) {
    // File stays empty because the message already names the file; other exception types pass
    // through unchanged.
    throw TFailure{{}, E.Message()};
  }
}

bool CheckOutputName(const std::string &Out) {
  if (!Out.empty()) return true;
  ReportFailure({{}, "-o: an empty output file name"});
  return false;
}

namespace {
int HelpTable(bool AsJson, const std::string &File) {
  TFormHelpTables Tables(ReadInput(File, MaxFormFileSize));
  // The fallback has to be in place before the tables are turned into text, since it decides how a
  // table without its own code page is read.
  Tables.SetFallbackCodePage(HelpCodePage());
  WriteToStandardOutput(AsJson ? HelpTablesToJson(Tables) : HelpTablesForPeople(Tables));
  return 0;
}

// Edits the description in memory, parses the result again and compares table by table, and only
// then touches Out.
int SetHelpTable(const std::string &File, const std::string &JsonFile, const std::string &Out) {
  std::string Original = ReadInput(File, MaxFormFileSize);
  TFormHelpTables Tables(Original);
  Tables.SetFallbackCodePage(HelpCodePage());
  std::string Json = ReadInput(JsonFile, MaxTableFileSize);
  try {
    SetHelpTablesFromJson(Tables, Json);
  } catch (const Exception &E) {
    // Named here, because RunHelpVerb would otherwise blame the form file for an error in the
    // JSON.
    throw TFailure{JsonFile, E.Message()};
  }
  std::string Result = Tables.Description();
  // What was written must read back as the tables asked for, before it replaces anything.
  TFormHelpTables Check(Result);
  // Both sides need the same fallback, as the comparison below includes each table's code page.
  Check.SetFallbackCodePage(HelpCodePage());
  // The counts are compared first, so a shorter Check stops the test before Check.Table(I) is
  // asked for a table it lacks.
  for (int I = 0; I < Tables.Count(); ++I)
    if (Check.Count() != Tables.Count() || !SameHelpTable(*Check.Table(I), *Tables.Table(I)) ||
        !(Check.Table(I)->CodePage() == Tables.Table(I)->CodePage()))
      throw EWriteError("The rewritten description does not read back as the tables given");
  // Only rewriting in place may be skipped; a different Out is written even when the bytes are the
  // same.
  if (Out == File && Result == Original) return 0; // nothing to change
  try {
    ReplaceFile(Out, Result);
  } catch (const Exception &E) {
    throw TFailure{Out, E.Message()};
  }
  return 0;
}

int Lint(const std::string &File, const std::string &HelpFileName) {
  // Stays null without --help-file, and CheckHelp is then handed a null pointer.
  std::unique_ptr<THelpFile> HelpFile;
  if (!HelpFileName.empty()) {
    HelpFile = std::make_unique<THelpFile>();
    const std::string Text = ReadInput(HelpFileName, THelpFile::MaxFileSize);
    try {
      HelpFile->LoadFromString(Text, HelpFileName);
    } catch (const EHelpFileError &E) {
      throw TFailure{{}, E.Message()}; // it names the file, and the line
    } catch (const Exception &E) {
      throw TFailure{HelpFileName, E.Message()};
    }
  }
  RegisterFormClasses();
  const std::string Form = ReadInput(File, MaxFormFileSize);
  TCustomMemoryStream In(Form.data(), static_cast<int64_t>(Form.size()));
  // Every table the other verbs find, a frame's and another program's descendant's included,
  // checked against the form or frame it belongs to.
  TFormHelpTables Tables(Form);
  TKeptDescription Kept;
  // Root is not named again, but it owns the components read and must live until the findings are
  // made.
  std::unique_ptr<TComponent> Root = ReadKeepingUnknown(&In, Kept, &Tables);
  std::string Report;
  bool Errors = false, Any = false;
  const THelpNesting Nesting(Kept);
  for (const THelpComponentRead &H : HelpComponentsRead(Kept)) {
    Any = true;
    // Applies the option's page only to a component that names none, and only in memory: this verb
    // writes no form back.
    if (H.Help->CodePage().empty()) H.Help->HelpText()->SetCodePage(HelpCodePage());
    for (const THelpFinding &F : CheckHelp(H.Owner, H.Help, HelpFile.get(), Nesting, H.Path)) {
      Report += FormatHelpFinding(File, F) + "\n";
      // One error among the findings is enough for status 1; notes alone leave it 0.
      Errors = Errors || F.Error;
    }
  }
  if (!Any) Report += File + ": note: the form has no help component\n";
  WriteToStandardOutput(Report);
  return Errors ? 1 : 0;
}

int Usage() {
  std::fputs("usage: ", stderr);
  // The skipped indentation is seven characters, as long as "usage: ", so the first line still
  // aligns with the rest.
  std::fputs(HelpVerbsUsage + 7, stderr); // its first line without the indentation
  return 1;
}
} // namespace

// Returns -1 before reading anything when the verb is not its own, which lets main go on to its
// other commands; a wrong argument count for a known verb gives the usage and 1.
int RunHelpVerb(int argc, char **argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.empty()) return -1;
  std::string Verb = Args[0];
  if (Verb != "--help-table" && Verb != "--set-help-table" && Verb != "--lint") return -1;
  // Declared outside the try so that the handlers can name it.
  std::string File;
  try {
    if (Verb == "--help-table") {
      // "--json" counts only as the second of exactly three arguments; any other third argument
      // fails the size test below.
      bool AsJson = Args.size() == 3 && Args[1] == "--json";
      if (Args.size() != (AsJson ? 3u : 2u)) return Usage();
      File = Args.back();
      return HelpTable(AsJson, File);
    }
    if (Verb == "--set-help-table") {
      if (Args.size() != 3 && !(Args.size() == 5 && Args[3] == "-o")) return Usage();
      if (Args.size() == 5 && !CheckOutputName(Args[4])) return 1;
      File = Args[1];
      // Without -o the input file is also the output.
      return SetHelpTable(File, Args[2], Args.size() == 5 ? Args[4] : File);
    }
    if (Args.size() != 2 && !(Args.size() == 4 && Args[2] == "--help-file")) return Usage();
    File = Args[1];
    return Lint(File, Args.size() == 4 ? Args[3] : "");
  } catch (const TFailure &F) {
    // A TFailure carries its own file name, or none; the other handlers put File before the
    // message.
    ReportFailure(F);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", File.c_str(), E.Message().c_str());
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", File.c_str(), E.what());
  }
  return 1;
}

// Empty Bytes pass the first test, as fwrite then returns 0. The error flag persists, so an
// earlier failed write to stdout is reported here too.
void WriteToStandardOutput(std::string_view Bytes) {
  // A short write leaves the stream's error flag set and its buffer empty, which a flush does
  // not report: both are asked.
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size() ||
      std::fflush(stdout) != 0 || std::ferror(stdout))
    throw EWriteError(SysMsg::WriteError);
}
