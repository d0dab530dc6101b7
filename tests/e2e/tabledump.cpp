// Prints a help component's table from a form description, one entry a line in stored order:
// "NAME<TAB>CONTEXT ID<TAB>TEXT" with the text in UTF-8 and its line breaks as "\n", or
// "(no text)" for an entry without one.
// Usage: tabledump FORM [COMPONENT]
#include <cstdio>
#include <string>

#include <kiv/help/helpdoc.h>

using namespace kiv;

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: tabledump FORM [COMPONENT]\n", stderr);
    return 2;
  }
  try {
    TKivHelpDocument D(argv[1]);
    D.Choose(argc > 2 ? argv[2] : "");
    TKivHelpText *T = D.Help()->HelpText();
    for (int I = 0; I < T->Count(); ++I) {
      auto *E = dynamic_cast<TKivHelpData *>(T->Objects(I));
      std::string Text = E && E->Text ? HelpTextToUtf8(E->Text) : "(no text)";
      for (size_t At; (At = Text.find("\r\n")) != std::string::npos;) Text.replace(At, 2, "\\n");
      std::printf("%s\t%d\t%s\n", T->Strings(I).c_str(), E ? E->ContextId : 0, Text.c_str());
    }
  } catch (const Exception &E) {
    std::fprintf(stderr, "tabledump: %s\n", E.Message().c_str());
    return 1;
  }
  return 0;
}
