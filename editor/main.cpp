// kivhedit: the popup-help editor.
//
//   kivhedit FORM [COMPONENT]
//
// Opens a form description (text or binary form) and edits the help table of its help component
// COMPONENT, or of its only one; when it has several and none is named, it asks which. Saving
// writes the description back in its own form with only that table changed.
//
// A description that does not read, or names no such component, is refused on standard error
// with exit status 1.
#include <cstdio>
#include <memory>
#include <string>

#include <kiv/editor/helpdoc.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterEditorResources(); // made by the build from resources/kivhedit.kfm

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3 || argv[1][0] == '-') {
    std::fputs("usage: kivhedit FORM [COMPONENT]\n", stderr);
    return 1;
  }
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClass(TKivHelpEditor::StaticClass());
  RegisterEditorResources();
  Application->SetTitle("Popup Help Editor");
  std::unique_ptr<TKivHelpDocument> Document;
  try {
    Document = std::make_unique<TKivHelpDocument>(argv[1]);
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: %s: %s\n", argv[1], E.Message().c_str());
    return 1;
  }
  try {
    std::string Name = argc > 2 ? argv[2] : "";
    if (Name.empty() && Document->HelpComponents().size() > 1) {
      Name = ChooseHelpComponent(Document->HelpComponents());
      if (Name.empty()) return 1;
    }
    Document->Choose(Name);
    TKivHelpEditor *Editor = nullptr;
    Application->CreateForm(Editor);
    Editor->SetDocument(Document.get());
    Editor->ShowModal();
    delete Editor; // before the document it shows
  } catch (const Exception &E) {
    std::fprintf(stderr, "kivhedit: %s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
