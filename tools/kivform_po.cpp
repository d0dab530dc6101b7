/*
 * Runs the two translation commands, which share the loading of the description into help tables
 * and then part. One prints a template made from those tables; the other merges a PO file into
 * them and writes the changed description. Messages go to stderr, so a redirected template holds
 * none of them.
 */
#include "kivform_po.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "helpverbs.h"
#include <kiv/core/fileread.h>
#include <kiv/core/filereplace.h>
#include <kiv/core/sysutils.h>
#include <kiv/helpfiles/formhelptables.h>
#include <kiv/helpfiles/helppo.h>

using namespace kiv;

namespace {
int Usage() {
  std::fputs("usage: kivform --po FILE\n"
             "       kivform --apply-po FILE LANG.po -o OUT\n",
             stderr);
  return 1;
}

std::string BaseName(const std::string &Path) {
  size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

} // namespace

int PoCommand(int argc, char **argv) {
  std::string Command = argv[1];
  bool Apply = Command == "--apply-po";
  // The count is tested before argv[4] is read, so a short command line gets the usage text.
  if (Apply ? argc != 6 || std::strcmp(argv[4], "-o") != 0 : argc != 3) return Usage();
  if (Apply && !CheckOutputName(argv[5])) return 1;
  std::string Form = argv[2];
  std::string Where = Form; // what a failure names
  TPoApplied Applied;
  auto Warn = [&] {
    for (const std::string &W : Applied.Warnings)
      std::fprintf(stderr, "kivform: warning: %s\n", W.c_str());
    // Emptied so that a second call, from the EPoError handler, repeats nothing.
    Applied.Warnings.clear();
  };
  try {
    TFormHelpTables Help(ReadInput(Form, MaxFormFileSize));
    Help.SetFallbackCodePage(HelpCodePage());
    if (!Apply) {
      std::string Pot = HelpPoTemplate(Help, BaseName(Form));
      WriteToStandardOutput(Pot);
      return 0;
    }
    std::string Po = argv[3], Out = argv[5];
    // Moves on with each step, so the handlers below name the file being worked on.
    Where = Po;
    ApplyHelpPo(Help, ReadInput(Po, MaxTableFileSize), Po, Applied);
    Warn();
    Where = Out;
    ReplaceFile(Out, Help.Description());
    std::fprintf(stderr,
                 "kivform: %s: %d translated; %d fuzzy and %d untranslated kept as they were\n",
                 Out.c_str(), Applied.Translated, Applied.Fuzzy, Applied.Untranslated);
    return 0;
  } catch (const TFailure &F) {
    ReportFailure(F);
  } catch (const EPoError &E) {
    // Applied lives outside the try, so warnings gathered before the throw can still be printed.
    Warn();
    // Each line names its place already.
    std::string Lines = E.what();
    // With "a\nb" Start goes 0, 2, 4 and ends past size 3; an empty message still prints one line.
    for (size_t Start = 0; Start <= Lines.size();) {
      size_t End = Lines.find('\n', Start);
      if (End == std::string::npos) End = Lines.size();
      std::fprintf(stderr, "kivform: %s\n", Lines.substr(Start, End - Start).c_str());
      Start = End + 1;
    }
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", Where.c_str(), E.Message().c_str());
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", Where.c_str(), E.what());
  }
  return 1;
}
