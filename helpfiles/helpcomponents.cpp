#include <kiv/helpfiles/helpcomponents.h>

#include <kiv/core/filer.h>
#include <kiv/core/generic.h>
#include <kiv/help/kivhelp.h>
#include <kiv/helpfiles/formhelptables.h>

namespace kiv {

namespace {
// Owner is the form or frame whose components lie below From, OwnerPath its path.
void Collect(const TKeptObject &From, TComponent *Owner, const std::string &OwnerPath,
             std::vector<THelpComponentRead> &Out) {
  for (const auto &Child : From.Children) {
    TComponent *C = Child->Component;
    if (!C) continue;
    std::string Path = OwnerPath + "/" + C->Name();
    if (Is<TKivHelp>(C)) Out.push_back({Path, static_cast<TKivHelp *>(C), Owner});
    // Inside an inline frame the components are the frame's; elsewhere the nesting is only the
    // controls' parents.
    if (Child->Flags & ffInline)
      Collect(*Child, C, Path, Out);
    else
      Collect(*Child, Owner, OwnerPath, Out);
  }
}
} // namespace

void ReadTableClassesAsHelp(const TFormHelpTables &Tables, TReader &Reader) {
  for (int I = 0; I < Tables.Count(); ++I)
    if (!GetClass(Tables.ClassName(I)))
      Reader.ReadClassAs(Tables.ClassName(I), TKivHelp::StaticClass());
}

std::vector<THelpComponentRead> HelpComponentsRead(const TKeptDescription &Kept) {
  std::vector<THelpComponentRead> Out;
  if (TComponent *Root = Kept.Root.Component) Collect(Kept.Root, Root, Root->Name(), Out);
  return Out;
}

} // namespace kiv
