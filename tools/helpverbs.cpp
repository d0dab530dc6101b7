/*
 * Carries out kivform's three help verbs. RunHelpVerb picks the verb, checks the argument count
 * and passes the file names to HelpTable, SetHelpTable or Lint, whose result becomes the exit
 * status. The first two work on the description's bytes through TFormHelpTables, whereas Lint
 * reads the form into components and so has to register their classes first. Failures travel up as
 * exceptions: a TFailure carries its own file name, and for the others RunHelpVerb names the form.
 */
#include "helpverbs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "helptable_json.h"
#include "kivform_classes.h"
#include <kiv/core/filer.h>
#include <kiv/core/generic.h>
#include <kiv/core/helpfile.h>
#include <kiv/help/formhelptables.h>
#include <kiv/help/helpcheck.h>
#include <kiv/help/kivhelp.h>

using namespace kiv;

const char HelpVerbsUsage[] = "       kivform --help-table [--json] FILE\n"
                              "       kivform --set-help-table FILE TABLE.json [-o OUT]\n"
                              "       kivform --lint FILE [--help-file FILE.hlp]\n";

namespace {
// A failure that the message names the file of.
struct TFailure {
  // Not derived from Exception, so handlers for that type pass it by and RunHelpVerb reports this
  // file instead of the form.
  std::string File, Message;
};

std::string ReadFile(const std::string &Path) {
  TMemoryStream S;
  S.LoadFromFile(Path);
  return {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())};
}

void Print(const std::string &S) {
  // fwrite may only fill stdout's buffer, so the flush is what brings out a late failure such as a
  // full disk.
  if (std::fwrite(S.data(), 1, S.size(), stdout) != S.size() || std::fflush(stdout) != 0)
    throw EWriteError(SysMsg::WriteError);
}

// Writes Bytes to Path through a temporary file beside it, renamed over it once it is whole: a
// failed write leaves Path as it was. A file that is there keeps its permissions.
void WriteWhole(const std::string &Path, const std::string &Bytes) {
  // mkstemp fills in the six X's in place. Staying in Path's directory keeps both names on one
  // file system, which rename needs.
  std::string Temp = Path + ".kivform-XXXXXX";
  int Fd = mkstemp(Temp.data());
  if (Fd < 0)
    throw EWriteError(
        Format("Cannot create a temporary file beside it: %s", {std::strerror(errno)}));
  auto Fail = [&](const char *What) {
    // Saved first, since close and unlink may overwrite errno.
    int Error = errno;
    close(Fd);
    unlink(Temp.c_str());
    throw EWriteError(Format("%s %s: %s", {What, Temp, std::strerror(Error)}));
  };
  struct stat Old;
  mode_t Mode;
  if (stat(Path.c_str(), &Old) == 0) {
    // Drops the file type bits: 0100644 becomes 0644.
    Mode = Old.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so the old mask is put straight back; a mask of 022
    // gives a new file 0666 & ~022 = 0644.
    mode_t Mask = umask(0);
    umask(Mask);
    Mode = 0666 & ~Mask;
  }
  // mkstemp creates the file for its owner alone (0600), so the mode has to be set explicitly.
  if (fchmod(Fd, Mode) != 0) Fail("Cannot set the permissions of");
  // write may take fewer bytes than asked: after 4 of 10, the next call starts at offset 4 and
  // asks for 6.
  for (size_t Done = 0; Done < Bytes.size();) {
    ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail("Cannot write");
    Done += static_cast<size_t>(N);
  }
  // The data must reach the disk before the rename, or a crash could leave Path naming an
  // incomplete file.
  if (fsync(Fd) != 0) Fail("Cannot write");
  // Handled apart from Fail, which would close the descriptor a second time.
  if (close(Fd) != 0) {
    Fd = -1;
    int Error = errno;
    unlink(Temp.c_str());
    throw EWriteError(Format("Cannot write %s: %s", {Temp, std::strerror(Error)}));
  }
  if (rename(Temp.c_str(), Path.c_str()) != 0) {
    int Error = errno;
    unlink(Temp.c_str());
    throw EWriteError(Format("Cannot replace %s: %s", {Path, std::strerror(Error)}));
  }
}

int HelpTable(bool AsJson, const std::string &File) {
  TFormHelpTables Tables(ReadFile(File));
  Print(AsJson ? HelpTablesToJson(Tables) : HelpTablesForPeople(Tables));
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
  // The write is skipped only when the target is the form itself; a separate OUT is written even
  // if nothing changed.
  if (Out == File && Result == Original) return 0; // nothing to change
  try {
    WriteWhole(Out, Result);
  } catch (const Exception &E) {
    throw TFailure{Out, E.Message()};
  }
  return 0;
}

int Lint(const std::string &File, const std::string &HelpFileName) {
  std::unique_ptr<THelpFile> HelpFile;
  if (!HelpFileName.empty()) {
    // Without a help file name the pointer stays null, and CheckHelp is given that null.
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
  Print(Report);
  return Errors ? 1 : 0;
}

int Usage() {
  std::fputs("usage: ", stderr);
  // The seven spaces skipped are as long as "usage: ", so the lines stay aligned.
  std::fputs(HelpVerbsUsage + 7, stderr); // its first line without the indentation
  return 1;
}
} // namespace

// A wrong argument count yields 1, not -1, because main takes any status from 0 up as final.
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
