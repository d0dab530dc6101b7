#include "helpverbs.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <kiv/helpfiles/helptable_json.h>
#include "kivform_classes.h"
#include <kiv/core/filer.h>
#include <kiv/core/filereplace.h>
#include <kiv/core/generic.h>
#include <kiv/core/helpfile.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helpcheck.h>
#include <kiv/help/kivhelp.h>

using namespace kiv;

const char HelpVerbsUsage[] = "       kivform --help-table [--json] FILE\n"
                              "       kivform --set-help-table FILE TABLE.json [-o OUT]\n"
                              "       kivform --lint FILE [--help-file FILE.hlp]\n";

namespace {
// A failure that the message names the file of.
struct TFailure {
  std::string File, Message;
};

std::string ReadFile(const std::string &Path) {
  TMemoryStream S;
  S.LoadFromFile(Path);
  return {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())};
}

int HelpTable(bool AsJson, const std::string &File) {
  TFormHelpTables Tables(ReadFile(File));
  WriteToStandardOutput(AsJson ? HelpTablesToJson(Tables) : HelpTablesForPeople(Tables));
  return 0;
}

int SetHelpTable(const std::string &File, const std::string &JsonFile, const std::string &Out) {
  std::string Original = ReadFile(File);
  TFormHelpTables Tables(Original);
  std::string Json = ReadFile(JsonFile);
  try {
    SetHelpTablesFromJson(Tables, Json);
  } catch (const Exception &E) {
    throw TFailure{JsonFile, E.Message()};
  }
  std::string Result = Tables.Description();
  // What was written must read back as the tables asked for, before it replaces anything.
  TFormHelpTables Check(Result);
  for (int I = 0; I < Tables.Count(); ++I)
    if (Check.Count() != Tables.Count() || !SameHelpTable(*Check.Table(I), *Tables.Table(I)))
      throw EWriteError("The rewritten description does not read back as the tables given");
  if (Out == File && Result == Original) return 0; // nothing to change
  try {
    ReplaceFile(Out, Result);
  } catch (const Exception &E) {
    throw TFailure{Out, E.Message()};
  }
  return 0;
}

int Lint(const std::string &File, const std::string &HelpFileName) {
  std::unique_ptr<THelpFile> HelpFile;
  if (!HelpFileName.empty()) {
    HelpFile = std::make_unique<THelpFile>();
    try {
      HelpFile->LoadFromFile(HelpFileName);
    } catch (const Exception &E) {
      throw TFailure{HelpFileName, E.Message()};
    }
  }
  RegisterFormClasses();
  TMemoryStream In;
  In.LoadFromFile(File);
  TKeptDescription Kept;
  std::unique_ptr<TComponent> Root = ReadKeepingUnknown(&In, Kept);
  std::string Report;
  bool Errors = false, Any = false;
  for (int I = 0; I < Root->ComponentCount(); ++I) {
    if (!Is<TKivHelp>(Root->Components(I))) continue;
    Any = true;
    auto *Help = static_cast<TKivHelp *>(Root->Components(I));
    for (const THelpFinding &F : CheckHelp(Root.get(), Help, HelpFile.get(), &Kept)) {
      Report += FormatHelpFinding(File, F) + "\n";
      Errors = Errors || F.Error;
    }
  }
  if (!Any) Report += File + ": note: the form has no help component\n";
  WriteToStandardOutput(Report);
  return Errors ? 1 : 0;
}

int Usage() {
  std::fputs("usage: ", stderr);
  std::fputs(HelpVerbsUsage + 7, stderr); // its first line without the indentation
  return 1;
}
} // namespace

int RunHelpVerb(int argc, char **argv) {
  std::vector<std::string> Args(argv + 1, argv + argc);
  if (Args.empty()) return -1;
  std::string Verb = Args[0];
  if (Verb != "--help-table" && Verb != "--set-help-table" && Verb != "--lint") return -1;
  std::string File;
  try {
    if (Verb == "--help-table") {
      bool AsJson = Args.size() == 3 && Args[1] == "--json";
      if (Args.size() != (AsJson ? 3u : 2u)) return Usage();
      File = Args.back();
      return HelpTable(AsJson, File);
    }
    if (Verb == "--set-help-table") {
      if (Args.size() != 3 && !(Args.size() == 5 && Args[3] == "-o")) return Usage();
      File = Args[1];
      return SetHelpTable(File, Args[2], Args.size() == 5 ? Args[4] : File);
    }
    if (Args.size() != 2 && !(Args.size() == 4 && Args[2] == "--help-file")) return Usage();
    File = Args[1];
    return Lint(File, Args.size() == 4 ? Args[3] : "");
  } catch (const TFailure &F) {
    std::fprintf(stderr, "kivform: %s: %s\n", F.File.c_str(), F.Message.c_str());
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", File.c_str(), E.Message().c_str());
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", File.c_str(), E.what());
  }
  return 1;
}

void WriteToStandardOutput(std::string_view Bytes) {
  // A short write leaves the stream's error flag set and its buffer empty, which a flush does
  // not report: both are asked.
  if (std::fwrite(Bytes.data(), 1, Bytes.size(), stdout) != Bytes.size() ||
      std::fflush(stdout) != 0 || std::ferror(stdout))
    throw EWriteError(SysMsg::WriteError);
}
