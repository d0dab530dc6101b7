// Objects that can be assigned to one another and stored in form descriptions.
#pragma once

#include <kiv/core/export.h>
#include <kiv/core/object.h>

namespace kiv {

class TFiler;

// An object that can be assigned from another and stored in a description.
class KIV_CORE_API TPersistent : public TObject {
  KIV_CLASS(TPersistent, TObject)

  // Copies Source into this object; what cannot be copied fails with "Cannot assign a %s to a %s"
  // before anything changes.
  virtual void Assign(TPersistent *Source);
  // Properties stored outside the published ones (a binary block, a list of strings).
  virtual void DefineProperties(TFiler *Filer);

protected:
  // Copies this object into Dest for Dest's Assign, when Dest does not know this class; fails
  // with AssignError where it cannot.
  virtual void AssignTo(TPersistent *Dest);
  // Fails with "Cannot assign a %s to a %s", naming Source's class (or nil) and this one's.
  [[noreturn]] void AssignError(const TPersistent *Source) const;
};

} // namespace kiv
