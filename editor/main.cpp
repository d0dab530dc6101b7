// kivhedit: the popup-help editor.
//
//   kivhedit FORM [COMPONENT] [--help-file FILE.hlp] [--help-code-page NAME] [--encoding NAME]
//   kivhedit --help | --version
//
// Opens a form description (text or binary form) and edits the help table of its help component
// COMPONENT, or of its only one; when it has several and none is named, it asks which, the one
// whose table the form uses chosen at first. Saving writes the description back in its own form
// with only that table changed. Context ids are checked against the program's help file: the
// one named, else the one the form names, else FORM's name with ".hlp" where that is there.
// Texts are edited in the code page that the help component names (CodePage), else in NAME's,
// else in the Western one (cp1252); a table saved in NAME's is written naming it. --encoding
// names the code page of the description's own 8-bit strings, as kivform's does.
//
// A description that does not read, names no such component, or a help file named that does not
// read, or a code page that there is none of, is refused on standard error with exit status 1.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <kiv/core/formencoding.h>
#include <kiv/core/helpfile.h>
#include <kiv/editor/helpdoc.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterEditorResources(); // made by the build from resources/kivhedit.kfm

namespace {
const char UsageText[] =
    "usage: kivhedit FORM [COMPONENT] [--help-file FILE.hlp] [--help-code-page NAME]\n"
    "                [--encoding NAME]\n"
    "       kivhedit --help | --version\n"
    "  --help-code-page: the code page (cp1251, cp932, ...) of the help texts where\n"
    "  the help component names none (default cp1252); the table is then saved naming it\n"
    "  --encoding: the code page of the description's own 8-bit strings, where it\n"
    "  does not say (its Font.Charset)\n";
}

int main(int argc, char **argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("kivhedit %s\n", KIV_VERSION);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(UsageText, stdout);
    return 0;
  }
  std::vector<std::string> Args;
  std::string HelpFile, CodePageName, EncodingName;
  bool Usage = false;
  for (int I = 1; I < argc; ++I) {
    if (std::strcmp(argv[I], "--help-file") == 0 && I + 1 < argc && argv[I + 1][0])
      HelpFile = argv[++I];
    else if (std::strcmp(argv[I], "--help-code-page") == 0 && I + 1 < argc && argv[I + 1][0])
      CodePageName = argv[++I];
    else if (std::strcmp(argv[I], "--encoding") == 0 && I + 1 < argc && argv[I + 1][0])
      EncodingName = argv[++I];
    else if (argv[I][0] == '-')
      Usage = true;
    else
      Args.push_back(argv[I]);
  }
  if (Usage || Args.empty() || Args.size() > 2) {
    std::fputs(UsageText, stderr);
    return 1;
  }
  TCodePage Fallback;
  try {
    if (!CodePageName.empty()) Fallback = TCodePage(CodePageName);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: --help-code-page: %s\n", E.Message().c_str());
    return 1;
  }
  try {
    if (!EncodingName.empty()) SetGivenFormCodePage(TCodePage(EncodingName));
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: --encoding: %s\n", E.Message().c_str());
    return 1;
  }
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClass(TKivHelpEditor::StaticClass());
  RegisterEditorResources();
  Application->SetTitle("Popup Help Editor");
  std::unique_ptr<TKivHelpDocument> Document;
  try {
    Document = std::make_unique<TKivHelpDocument>(Args[0], Fallback);
  } catch (const EFOpenError &E) {
    std::fprintf(stderr, "kivhedit: %s\n", E.Message().c_str()); // it names the file
    return 1;
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: %s: %s\n", Args[0].c_str(), E.Message().c_str());
    return 1;
  }
  // The help file named is the user's: one that does not read ends the program. One found by
  // its name is only offered: the editor says why it does not read.
  std::string HelpFileTrouble;
  try {
    Document->UseHelpFile(HelpFile);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: %s\n", E.Message().c_str()); // it names the file (the line)
    return 1;
  }
  if (HelpFile.empty())
    if (std::string Found = Document->FindHelpFile(); !Found.empty()) try {
        Document->UseHelpFile(Found);
      } catch (const Exception &E) {
        HelpFileTrouble = E.Message();
      }
  try {
    std::string Name = Args.size() > 1 ? Args[1] : "";
    if (Name.empty() && Document->HelpComponents().size() > 1) {
      Name = ChooseHelpComponent(Document->HelpComponents(), Document->FormsHelpComponent());
      if (Name.empty()) return 1;
    }
    Document->Choose(Name);
    TKivHelpEditor *Editor = nullptr;
    Application->CreateForm(Editor);
    Editor->SetDocument(Document.get());
    if (!HelpFileTrouble.empty()) Editor->Message("Context ids go unchecked: " + HelpFileTrouble);
    Editor->ShowModal();
    delete Editor; // before the document it shows
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: %s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
