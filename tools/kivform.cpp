// kivform: converts, checks and rewrites form descriptions.
//
//   kivform --to text FILE      the description as text, on standard output
//   kivform --to binary FILE    the description in binary form, on standard output
//   kivform --check FILE        reads it into components and reports the first error
//   kivform --rewrite FILE      reads it into components and writes them back, same format
//
// Errors go to standard error in the class library's words; the exit status is 1 on any error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "kivform_classes.h"
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>

using namespace kiv;

namespace {
int Usage() {
  std::fputs("usage: kivform --to text|binary FILE\n"
             "       kivform --check FILE\n"
             "       kivform --rewrite FILE\n",
             stderr);
  return 1;
}

void WriteOut(TMemoryStream &S) {
  std::fwrite(S.Memory(), 1, static_cast<size_t>(S.Size()), stdout);
  if (std::fflush(stdout) != 0) throw EWriteError(SysMsg::WriteError);
}

TStreamOriginalFormat FormatOf(TMemoryStream &S) {
  TStreamOriginalFormat F = TestStreamFormat(S.Memory(), static_cast<size_t>(S.Size()));
  if (F == TStreamOriginalFormat::sofUnknown)
    throw EReadError("Not a form description: neither the binary signature nor 'object'");
  return F;
}

// The description as binary, whichever form it came in.
void ToBinary(TMemoryStream &In, TMemoryStream &Out) {
  In.SetPosition(0);
  if (FormatOf(In) == TStreamOriginalFormat::sofText)
    ObjectTextToBinary(&In, &Out);
  else {
    // Converting through text checks the binary form as strictly as a text one.
    TMemoryStream Text;
    ObjectBinaryToText(&In, &Text);
    Text.SetPosition(0);
    ObjectTextToBinary(&Text, &Out);
  }
}

int Run(const std::string &Command, const std::string &Arg, const std::string &File) {
  TMemoryStream In;
  In.LoadFromFile(File);
  TMemoryStream Out;
  if (Command == "--to") {
    TStreamOriginalFormat F = FormatOf(In);
    In.SetPosition(0);
    if (Arg == "text") {
      if (F == TStreamOriginalFormat::sofText) {
        TMemoryStream Bin;
        ObjectTextToBinary(&In, &Bin);
        Bin.SetPosition(0);
        ObjectBinaryToText(&Bin, &Out);
      } else {
        ObjectBinaryToText(&In, &Out);
      }
    } else if (Arg == "binary") {
      ToBinary(In, Out);
    } else {
      return Usage();
    }
    WriteOut(Out);
    return 0;
  }
  RegisterFormClasses();
  In.SetPosition(0);
  TStreamOriginalFormat F = FormatOf(In);
  std::unique_ptr<TComponent> Root(ReadComponent(&In, nullptr));
  if (Command == "--check") return 0;
  TMemoryStream Bin;
  WriteComponent(&Bin, Root.get());
  if (F == TStreamOriginalFormat::sofText) {
    Bin.SetPosition(0);
    ObjectBinaryToText(&Bin, &Out);
    WriteOut(Out);
  } else {
    WriteOut(Bin);
  }
  return 0;
}
} // namespace

int main(int argc, char **argv) {
  // Reading controls may make fonts and bitmaps; the tool never shows a window.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string Command = argc > 1 ? argv[1] : "";
  int Files = Command == "--to" ? 4 : 3;
  if (argc != Files || (Command != "--to" && Command != "--check" && Command != "--rewrite"))
    return Usage();
  try {
    return Command == "--to" ? Run(Command, argv[2], argv[3]) : Run(Command, "", argv[2]);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", argv[argc - 1], E.Message().c_str());
  } catch (const std::exception &E) {
    std::fprintf(stderr, "kivform: %s: %s\n", argv[argc - 1], E.what());
  }
  return 1;
}
