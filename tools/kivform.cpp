// kivform: converts, checks and rewrites form descriptions, anyone's.
//
//   kivform --to text FILE      the description as text, on standard output
//   kivform --to binary FILE    the description in our binary form, on standard output
//   kivform --to classic FILE   the description in the classic binary form, behind the resource
//                               header that older programs' form files have (classic-raw:
//                               without it)
//   kivform --check FILE        reads it into components and reports the first error, or how
//                               its characters were read (UTF-8, a code page) and what it kept
//   kivform --check --strict FILE   the same, and a class read generically or a value kept is
//                               an error too (for descriptions of the tool's own classes)
//   kivform --rewrite FILE      reads it into components and writes them back, same format
//                               (a classic one with its resource header if it had one)
//   kivform --help-table, --set-help-table, --lint: help tables (helpverbs.h)
//   kivform --po FILE           the gettext template of its help texts (kivform_po.h)
//   kivform --apply-po FILE LANG.po -o OUT   the description with their translations, to OUT
//   (these five take --help-code-page NAME for tables that do not say: helpverbs.h)
//   --encoding NAME (with any verb)   the code page of the description's 8-bit strings, for
//                               one that does not say (formencoding.h), read and written
//   kivform --help, --version   the usage or the version, on standard output
//
// The tool knows the class library's and the popup-help component's classes. It reads any other
// class generically, keeping its properties as values and its children as components, and keeps
// as values the properties that a class it knows does not publish; --check lists both on
// standard output, and --rewrite writes them back as they were.
//
// Errors go to standard error in the class library's words; the exit status is 1 on any error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "helpverbs.h"
#include "kivform_classes.h"
#include "kivform_po.h"
#include <kiv/core/classicform.h>
#include <kiv/core/filer.h>
#include <kiv/core/fileread.h>
#include <kiv/core/formencoding.h>
#include <kiv/core/generic.h>
#include <kiv/core/textform.h>

using namespace kiv;

namespace {
void PrintUsage(std::FILE *Out) {
  std::fputs("usage: kivform --to text|binary|classic|classic-raw FILE\n"
             "       kivform --check [--strict] FILE\n"
             "       kivform --rewrite FILE\n"
             "       kivform --po FILE\n"
             "       kivform --apply-po FILE LANG.po -o OUT\n"
             "       --encoding NAME with any of them: the description's code page (cp1251,\n"
             "         cp932, gbk, ...) for its 8-bit strings\n",
             Out);
  std::fputs(HelpVerbsUsage, Out);
  std::fputs("       kivform --help | --version\n", Out);
}

int Usage() {
  PrintUsage(stderr);
  return 1;
}

void WriteOut(TMemoryStream &S) {
  WriteToStandardOutput(
      {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())});
}

// Anything without a binary form's signature (or the classic form's resource header) is read as
// text, so that a description that is none of them is refused with what stands where, and on
// which line.
TStreamOriginalFormat FormatOf(TMemoryStream &S) {
  TStreamOriginalFormat F = TestStreamFormat(S.Memory(), static_cast<size_t>(S.Size()));
  return F == TStreamOriginalFormat::sofUnknown ? TStreamOriginalFormat::sofText : F;
}

// The description in our binary form, whichever form it came in.
void ToBinary(TMemoryStream &In, TMemoryStream &Out) {
  In.SetPosition(0);
  if (FormatOf(In) == TStreamOriginalFormat::sofText) {
    ObjectTextToBinary(&In, &Out);
    return;
  }
  // Converting through text checks the binary form as strictly as a text one.
  TMemoryStream Text;
  ObjectBinaryToText(&In, &Text);
  Text.SetPosition(0);
  ObjectTextToBinary(&Text, &Out);
}

int Run(const std::string &Command, const std::string &Arg, const std::string &File) {
  bool Strict = Arg == "--strict";
  TMemoryStream In;
  const std::string Bytes = ReadInput(File, MaxFormFileSize);
  In.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  In.SetPosition(0);
  TMemoryStream Out;
  if (Command == "--to") {
    if (Arg != "text" && Arg != "binary" && Arg != "classic" && Arg != "classic-raw")
      return Usage();
    ToBinary(In, Out);
    if (Arg != "binary") {
      TMemoryStream Bin;
      Bin.LoadFromStream(&Out);
      Out.Clear();
      if (Arg == "text") {
        ObjectBinaryToText(&Bin, &Out);
      } else {
        TClassicHeader Header;
        BinaryToClassic(Bin.Memory(), static_cast<size_t>(Bin.Size()), &Out,
                        Arg == "classic" ? &Header : nullptr);
      }
    }
    WriteOut(Out);
    return 0;
  }
  RegisterFormClasses();
  const TStreamOriginalFormat Form = FormatOf(In);
  // A text description is read as text, so that a failure can say on which line it was (the
  // reader converts it, once), and a classic one as it is, so that it can say at which of its
  // bytes; either binary form is checked through text first.
  TMemoryStream Bin;
  if (Form != TStreamOriginalFormat::sofText) ToBinary(In, Bin);
  TMemoryStream &Source = Form == TStreamOriginalFormat::sofBinary ? Bin : In;
  Source.SetPosition(0);
  TKeptDescription Kept;
  std::unique_ptr<TComponent> Root = ReadKeepingUnknown(&Source, Kept);
  if (Command == "--check") {
    // How its characters were read, unless only what is wrong is asked for.
    std::string Report = Strict ? "" : File + ": read as " + DescribeFormEncoding(Bytes) + "\n";
    if (!Kept.GenericClasses.empty()) {
      Report += File + ": read generically:";
      for (const std::string &C : Kept.GenericClasses) Report += " " + C;
      Report += "\n";
    }
    for (const std::string &N : Kept.Notes) Report += File + ": note: " + N + "\n";
    if (Strict) {
      std::fputs(Report.c_str(), stderr);
      return Report.empty() ? 0 : 1;
    }
    WriteToStandardOutput(Report);
    return 0;
  }
  TMemoryStream Written;
  TWriter(&Written).WriteDescription(Kept);
  if (Form == TStreamOriginalFormat::sofBinary) {
    WriteOut(Written);
  } else if (Form == TStreamOriginalFormat::sofClassic) {
    TClassicHeader Header;
    bool HasHeader = ReadClassicHeader(In.Memory(), static_cast<size_t>(In.Size()), Header);
    BinaryToClassic(Written.Memory(), static_cast<size_t>(Written.Size()), &Out,
                    HasHeader ? &Header : nullptr);
    WriteOut(Out);
  } else {
    Written.SetPosition(0);
    ObjectBinaryToText(&Written, &Out);
    WriteOut(Out);
  }
  return 0;
}

// Takes --encoding NAME (or --encoding=NAME) out of the arguments, wherever it stands, naming the
// code page for every description read or written.
bool TakeEncoding(int &argc, char **argv) {
  TCodePage Page;
  bool Given = false;
  if (!TakeCodePageOption(argc, argv, "--encoding", Page, Given)) return false;
  if (Given) SetGivenFormCodePage(Page);
  return true;
}
} // namespace

int main(int argc, char **argv) {
  // Reading controls may make fonts and bitmaps; the tool never shows a window.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kivform %s\n", KIV_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (!TakeEncoding(argc, argv)) return 1;
  bool HelpCodePageGiven = false;
  if (!TakeHelpCodePage(argc, argv, HelpCodePageGiven)) return 1;
  if (int Status = RunHelpVerb(argc, argv); Status >= 0) return Status;
  std::string Command = argc > 1 ? argv[1] : "";
  if (Command == "--po" || Command == "--apply-po") return PoCommand(argc, argv);
  if (HelpCodePageGiven) return Usage(); // the help texts' option, for their verbs only
  std::string Arg = argc > 3 ? argv[2] : "";
  bool TwoArgs = Command == "--to" || (Command == "--check" && Arg == "--strict");
  if (argc != (TwoArgs ? 4 : 3) ||
      (Command != "--to" && Command != "--check" && Command != "--rewrite"))
    return Usage();
  try {
    return Run(Command, Arg, argv[argc - 1]);
  } catch (const TFailure &F) {
    ReportFailure(F);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", argv[argc - 1], E.Message().c_str());
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", argv[argc - 1], E.what());
  }
  return 1;
}
