/*
 * Writes the translation template of a form's help texts, or applies a PO file to them. PoCommand
 * loads the form into a TDescriptionHelp, which either yields the template for standard output or
 * takes the translations and is written out by WriteWhole. Where follows the file being worked on,
 * so that the handlers at the end name the right one.
 */
#include "kivform_po.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "formhelp.h"
#include "helppo.h"
#include <kiv/core/streams.h>
#include <kiv/core/sysutils.h>

using namespace kiv;

namespace {
int Usage() {
  std::fputs("usage: kivform --po FILE\n"
             "       kivform --apply-po FILE LANG.po -o OUT\n",
             stderr);
  return 1;
}

std::string LoadFile(const std::string &Path) {
  TMemoryStream S;
  S.LoadFromFile(Path);
  return std::string(reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size()));
}

std::string BaseName(const std::string &Path) {
  size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// Reads errno, so it must still hold the error of the call that failed.
[[noreturn]] void Failed(const char *What) {
  throw EWriteError(std::string(What) + ": " + std::strerror(errno));
}

// A temporary file beside Path, renamed over it once it is whole, so that Path is either what it
// was or the new bytes. It gets Path's permissions, or a new file's.
void WriteWhole(const std::string &Path, const std::string &Bytes) {
  std::string Temp = Path + ".XXXXXX";
  int Fd = mkstemp(Temp.data());
  if (Fd < 0) Failed("cannot make a temporary file beside it");
  auto Fail = [&](const char *What) {
    int Saved = errno;
    close(Fd);
    unlink(Temp.c_str());
    // close and unlink may have changed errno, and Failed builds its message from it.
    errno = Saved;
    Failed(What);
  };
  struct stat St;
  mode_t Mode;
  if (stat(Path.c_str(), &St) == 0) {
    Mode = St.st_mode & 07777;
  } else {
    mode_t Mask = umask(0);
    umask(Mask);
    Mode = 0666 & ~Mask;
  }
  if (fchmod(Fd, Mode) != 0) Fail("cannot write");
  for (size_t Done = 0; Done < Bytes.size();) {
    ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) Fail("cannot write");
    Done += static_cast<size_t>(N);
  }
  if (fsync(Fd) != 0) Fail("cannot write");
  // Fail is not used from here on, as the descriptor must not be closed twice.
  if (close(Fd) != 0) {
    int Saved = errno;
    unlink(Temp.c_str());
    errno = Saved;
    Failed("cannot write");
  }
  if (rename(Temp.c_str(), Path.c_str()) != 0) {
    int Saved = errno;
    unlink(Temp.c_str());
    errno = Saved;
    Failed("cannot replace");
  }
}
} // namespace

int PoCommand(int argc, char **argv) {
  std::string Command = argv[1];
  bool Apply = Command == "--apply-po";
  // The program name counts too: --apply-po FILE LANG.po -o OUT makes argc 6 and puts -o at
  // argv[4], while --po FILE makes it 3.
  if (Apply ? argc != 6 || std::strcmp(argv[4], "-o") != 0 : argc != 3) return Usage();
  std::string Form = argv[2];
  std::string Where = Form; // what a failure names
  TPoApplied Applied;
  // Clears what it prints, so the second call, in the EPoError handler, does not repeat warnings.
  // Applied is declared outside the try so that warnings gathered before a failure are still
  // shown.
  auto Warn = [&] {
    for (const std::string &W : Applied.Warnings)
      std::fprintf(stderr, "kivform: warning: %s\n", W.c_str());
    Applied.Warnings.clear();
  };
  try {
    TDescriptionHelp Help(LoadFile(Form));
    if (!Apply) {
      std::string Pot = HelpPoTemplate(Help, BaseName(Form));
      std::fwrite(Pot.data(), 1, Pot.size(), stdout);
      if (std::fflush(stdout) != 0) throw EWriteError(SysMsg::WriteError);
      return 0;
    }
    std::string Po = argv[3], Out = argv[5];
    Where = Po;
    ApplyHelpPo(Help, Po, Applied);
    Warn();
    Where = Out;
    WriteWhole(Out, Help.Write());
    std::fprintf(stderr,
                 "kivform: %s: %d translated; %d fuzzy and %d untranslated kept as they were\n",
                 Out.c_str(), Applied.Translated, Applied.Fuzzy, Applied.Untranslated);
    return 0;
  } catch (const EPoError &E) {
    Warn();
    // Each line names its place already.
    std::string Lines = E.what();
    // Prints each line with its own prefix. For "a\nb", of size 3, Start goes 0, 2, 4 and the loop
    // ends after two lines; an empty message still gives one.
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
