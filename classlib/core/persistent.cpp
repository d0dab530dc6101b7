/*
 * Copies objects by double dispatch: Assign asks the source's AssignTo to fill the destination,
 * and the default AssignTo refuses by making the destination throw EConvertError.
 */
#include <kiv/core/persistent.h>

namespace kiv {

TClass TPersistent::StaticClass() {
  static const TClassInfo Info("TPersistent", TObject::StaticClass(), nullptr);
  return &Info;
}

void TPersistent::Assign(TPersistent *Source) {
  // This call throws, so the next line never runs with a null Source.
  if (!Source) AssignError(nullptr);
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent *Dest) {
  Dest->AssignError(this);
}

void TPersistent::DefineProperties(TFiler *) {}

void TPersistent::AssignError(const TPersistent *Source) const {
  std::string_view SourceName = Source ? Source->ClassName() : std::string_view("nil");
  throw EConvertError(Format(SysMsg::AssignError, {SourceName, ClassName()}));
}

} // namespace kiv
