#include <kiv/helpfiles/helpcomponents.h>

#include <kiv/core/filer.h>
#include <kiv/core/generic.h>
#include <kiv/core/graphics.h>
#include <kiv/core/streams.h>
#include <kiv/help/kivhelp.h>
#include <kiv/helpfiles/formhelptables.h>

namespace kiv {

namespace {

// A TFont published under the name a form gives its own, so that the font values kept of a form
// of another program can be read into it.
class TFontHolder : public TComponent {
  KIV_CLASS(TFontHolder, TComponent)

  explicit TFontHolder(TFont *Font) : TComponent(nullptr), FFont(Font) {}
  TFont *Font() const { return FFont; }
  void SetFont(TFont *Value) { FFont->Assign(Value); }

private:
  TFont *FFont;
};

} // namespace

TClass TFontHolder::StaticClass() {
  static const TPropInfo Props[] = {ObjProp<&TFontHolder::Font, &TFontHolder::SetFont>("Font")};
  static const TClassInfo Info("TKivFontHolder", TComponent::StaticClass(), nullptr, Props);
  return &Info;
}

namespace {

const TKeptObject *FindKept(const TKeptObject &From, const TComponent *Component) {
  if (From.Component == Component) return &From;
  for (const auto &Child : From.Children)
    if (const TKeptObject *K = FindKept(*Child, Component)) return K;
  return nullptr;
}

TFont *FontProperty(const TComponent *C) {
  if (const TPropInfo *P = C->ClassType()->FindProp("Font"); P && P->GetObj)
    if (TObject *F = P->GetObj(const_cast<TComponent *>(C)); Is<TFont>(F))
      return static_cast<TFont *>(F);
  return nullptr;
}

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

std::unique_ptr<TFont> KeptFontOf(const TKeptDescription &Kept, const TComponent *Component) {
  return KeptFontOf(Component ? FindKept(Kept.Root, Component) : nullptr, Component);
}

std::unique_ptr<TFont> KeptFontOf(const TKeptObject *K, const TComponent *Component) {
  if (!K || Component->ClassType()->FindProp("Font")) return nullptr;
  // The kept values, each in the binary form's bytes, as a description of a holder of the font.
  TMemoryStream Bin;
  TValueWriter W(&Bin);
  W.WriteSignature();
  W.WriteShortStr("TKivFontHolder");
  W.WriteShortStr("");
  for (const TKeptValue &V : K->Values)
    if (V.Name.size() > 5 && SameText(std::string_view(V.Name).substr(0, 5), "Font.")) {
      W.WriteShortStr(V.Name);
      W.WriteRaw({reinterpret_cast<const uint8_t *>(V.Value.data()), V.Value.size()});
    }
  W.WriteEnd();
  W.WriteEnd();
  Bin.SetPosition(0);
  auto Font = std::make_unique<TFont>();
  TFontHolder Holder(Font.get());
  try {
    ReadComponent(&Bin, &Holder);
  } catch (const Exception &) {
    // A value that the class library cannot take: the default stands in for it.
  }
  return Font;
}

TFont *HelpPopupFont(const TKivHelp *Help, TFont *OwnerKeptFont) {
  if (!Help->ParentFont()) return Help->Font();
  if (const TComponent *Owner = Help->Owner()) {
    if (TFont *F = FontProperty(Owner)) return F;
    if (OwnerKeptFont) return OwnerKeptFont;
  }
  return Help->Font();
}

} // namespace kiv
