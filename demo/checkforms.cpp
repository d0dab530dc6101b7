// kivhdemo-checkforms FILE...: reads each of the demonstration's form descriptions into the
// components of its own classes, as the program will, and reports the first error of each. The
// build runs it over the demonstration's descriptions, so that one that no longer fits its
// classes fails the build, not the program.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "demostart.h"
#include <kiv/core/filer.h>

using namespace kiv;

int main(int argc, char **argv) {
  // Reading controls may make fonts and bitmaps; nothing is shown.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (argc < 2) {
    std::fputs("usage: kivhdemo-checkforms FILE...\n", stderr);
    return 1;
  }
  RegisterDemo();
  int Status = 0;
  for (int I = 1; I < argc; ++I) {
    std::string Message;
    try {
      TMemoryStream In;
      In.LoadFromFile(argv[I]);
      TReader Reader(&In);
      try {
        std::unique_ptr<TComponent> Root(Reader.ReadRootComponent(nullptr));
      } catch (const Exception &E) {
        Message = E.Message();
        if (int Line = Reader.FailedLine()) Message += " (line " + std::to_string(Line) + ")";
      }
    } catch (const Exception &E) {
      Message = E.Message();
    }
    if (!Message.empty()) {
      std::fprintf(stderr, "kivhdemo-checkforms: %s: %s\n", argv[I], Message.c_str());
      Status = 1;
    }
  }
  return Status;
}
