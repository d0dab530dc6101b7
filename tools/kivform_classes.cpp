/*
 * Makes the tool's classes known to the reader and reads a description into a component tree that
 * the caller then owns.
 */
#include "kivform_classes.h"

#include <kiv/core/filer.h>
#include <kiv/core/sysutils.h>
#include <kiv/editor/kivhedit.h>
#include <kiv/help/kivhelpp.h>
#include <kiv/ui/stdreg.h>

using namespace kiv;

void RegisterFormClasses() {
  RegisterStandardClasses();
  RegisterKivHelpClasses();
  RegisterClasses({TKivHelpEditor::StaticClass()});
}

std::unique_ptr<TComponent> ReadKeepingUnknown(TStream *Stream, TKeptDescription &Kept) {
  TReader Reader(Stream);
  Reader.KeepUnknown(&Kept);
  try {
    return std::unique_ptr<TComponent>(Reader.ReadRootComponent(nullptr));
  } catch (const Exception &E) {
    // Zero means there is no line to name; the bare throw below then passes the exception on with
    // its own type.
    if (int Line = Reader.FailedLine())
      throw EReadError(Format("%s (line %s)", {E.Message(), std::to_string(Line)}));
    throw;
  }
}
