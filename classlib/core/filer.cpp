#include <kiv/core/filer.h>

#include <kiv/core/resources.h>
#include <kiv/core/textform.h>

namespace kiv {

TClass TFiler::StaticClass() {
  static const TClassInfo Info("TFiler", TObject::StaticClass(), nullptr);
  return &Info;
}
TClass TReader::StaticClass() {
  static const TClassInfo Info("TReader", TFiler::StaticClass(), nullptr);
  return &Info;
}
TClass TWriter::StaticClass() {
  static const TClassInfo Info("TWriter", TFiler::StaticClass(), nullptr);
  return &Info;
}

namespace {
constexpr const char *InvalidPropertyValue = "Invalid property value";
constexpr int MaxComponentDepth = 64; // as deep as the text form lets objects nest

std::string DisplayName(const TComponent *C) {
  return C->Name().empty() ? std::string(C->ClassName()) : C->Name();
}

// Marks a component as being read; Loaded clears csLoading once the description is complete.
void BeginLoading(TComponent *C) {
  C->SetComponentState(TComponentStateItem::csLoading, true);
  C->SetComponentState(TComponentStateItem::csReading, true);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TReader::TReader(TStream *Stream) : FBuffer(std::make_unique<TMemoryStream>()) {
  TMemoryStream Raw;
  Raw.LoadFromStream(Stream);
  if (TestStreamFormat(Raw.Memory(), static_cast<size_t>(Raw.Size())) ==
      TStreamOriginalFormat::sofText) {
    Raw.SetPosition(0);
    ObjectTextToBinary(&Raw, FBuffer.get());
  } else {
    FBuffer->LoadFromStream(&Raw);
  }
  FValues = std::make_unique<TValueReader>(FBuffer->Memory(), static_cast<size_t>(FBuffer->Size()));
}

TReader::~TReader() = default;

void TReader::InvalidValue() {
  throw EReadError(InvalidPropertyValue);
}

TValueType TReader::NextValue() const {
  return FValues->NextValue();
}

int32_t TReader::ReadInteger() {
  if (FValues->ReadValue() != TValueType::vaInt) InvalidValue();
  return FValues->ReadIntData();
}

std::string TReader::ReadString() {
  if (FValues->ReadValue() != TValueType::vaString) InvalidValue();
  return std::string(FValues->ReadStrData());
}

std::string TReader::ReadIdent() {
  if (FValues->ReadValue() != TValueType::vaIdent) InvalidValue();
  return std::string(FValues->ReadShortStr());
}

bool TReader::ReadBoolean() {
  TValueType T = FValues->ReadValue();
  if (T != TValueType::vaTrue && T != TValueType::vaFalse) InvalidValue();
  return T == TValueType::vaTrue;
}

void TReader::ReadListBegin() {
  if (FValues->ReadValue() != TValueType::vaList) InvalidValue();
}

bool TReader::EndOfList() const {
  return FValues->NextValue() == TValueType::vaNull;
}

void TReader::ReadListEnd() {
  if (FValues->ReadValue() != TValueType::vaNull) InvalidValue();
}

void TReader::DefineProperty(std::string_view Name, const TReaderProc &ReadData,
                             const TWriterProc &, bool) {
  if (FPropFound || !ReadData || !SameText(Name, FPropName)) return;
  FPropFound = true;
  ReadData(*this);
}

void TReader::DefineBinaryProperty(std::string_view Name, const TStreamProc &ReadData,
                                   const TStreamProc &, bool) {
  if (FPropFound || !ReadData || !SameText(Name, FPropName)) return;
  FPropFound = true;
  if (FValues->ReadValue() != TValueType::vaBinary) InvalidValue();
  std::span<const uint8_t> Block = FValues->ReadBinaryData();
  TCustomMemoryStream View(Block.data(), static_cast<int64_t>(Block.size()));
  ReadData(&View);
}

TComponent *TReader::ReadRootComponent(TComponent *Root) {
  FValues->ReadSignature();
  std::string ClassName(FValues->ReadShortStr());
  std::string Name(FValues->ReadShortStr());
  std::unique_ptr<TComponent> Created;
  if (!Root) {
    TClass C = FindClass(ClassName);
    if (!C->Construct) throw EReadError(Format("Cannot create an instance of %s", {ClassName}));
    Created.reset(C->Construct(nullptr));
    Root = Created.get();
  } else if (!SameText(ClassName, Root->ClassName())) {
    throw EReadError(
        Format("The description is of a %s, not of a %s", {ClassName, Root->ClassName()}));
  }
  FRoot = Root;
  BeginLoading(Root);
  try {
    Root->SetName(Name);
    ReadProperties(Root);
    while (!FValues->NextIsEnd()) ReadComponent(Root);
    FValues->ReadEnd();
    if (!FValues->AtEnd()) FValues->Error("data after the end of the description");
    ResolveFixups();
  } catch (...) {
    Root->SetComponentState(TComponentStateItem::csReading, false);
    throw; // a component made here goes with Created
  }
  for (TComponent *C : FLoaded) {
    C->SetComponentState(TComponentStateItem::csReading, false);
    C->Loaded();
  }
  Root->SetComponentState(TComponentStateItem::csReading, false);
  Root->Loaded();
  Created.release();
  return Root;
}

void TReader::ReadComponent(TComponent *Parent) {
  // Components nest; a hostile description must not exhaust the stack.
  if (FDepth >= MaxComponentDepth) FValues->Error("objects nested too deeply");
  ++FDepth;
  std::string ClassName(FValues->ReadShortStr());
  std::string Name(FValues->ReadShortStr());
  TClass C = FindClass(ClassName);
  if (!C->Construct || !C->InheritsFrom(TComponent::StaticClass()))
    throw EReadError(Format("Cannot create an instance of %s", {ClassName}));
  // The root owns every component of its description; Parent only encloses it.
  TComponent *Child = C->Construct(FRoot);
  BeginLoading(Child);
  FLoaded.push_back(Child);
  if (Parent != FRoot || Child->HasParent()) Child->SetParentComponent(Parent);
  Child->SetName(Name);
  if (const TFieldInfo *F = FRoot->ClassType()->FindField(Name)) {
    if (!Child->InheritsFrom(F->Type()))
      throw EReadError(Format("Field %s of %s cannot hold a %s",
                              {F->Name, FRoot->ClassName(), Child->ClassName()}));
    F->Set(FRoot, Child);
  }
  ReadProperties(Child);
  while (!FValues->NextIsEnd()) ReadComponent(Child);
  FValues->ReadEnd();
  --FDepth;
}

void TReader::ReadProperties(TComponent *Instance) {
  while (!FValues->NextIsEnd()) ReadProperty(Instance);
  FValues->ReadEnd();
}

void TReader::ReadProperty(TComponent *Instance) {
  std::string Path(FValues->ReadShortStr());
  try {
    ReadPropPath(Instance, Path);
  } catch (const Exception &E) {
    throw EReadError(Format(SysMsg::PropertyError, {DisplayName(Instance), Path, E.Message()}));
  }
}

void TReader::ReadPropPath(TComponent *Instance, const std::string &Path) {
  TObject *Obj = Instance;
  std::string_view Rest = Path;
  // "Font.Height", "HelpText.Strings": every part but the last names a sub-object, which is read
  // into as it is, never through its setter.
  for (size_t Dot; (Dot = Rest.find('.')) != std::string_view::npos;) {
    const TPropInfo *P = Obj->ClassType()->FindProp(Rest.substr(0, Dot));
    TObject *Sub = P && P->Type->Kind == TTypeKind::Class && P->GetObj ? P->GetObj(Obj) : nullptr;
    if (!Is<TPersistent>(Sub) || Is<TComponent>(Sub))
      throw EReadError(Format("Property %s does not exist", {Rest.substr(0, Dot)}));
    Obj = Sub;
    Rest.remove_prefix(Dot + 1);
  }
  if (const TPropInfo *P = Obj->ClassType()->FindProp(Rest)) {
    ReadPropValue(Obj, P, Instance, Path);
    return;
  }
  FPropName = Rest;
  FPropFound = false;
  static_cast<TPersistent *>(Obj)->DefineProperties(this);
  bool Found = FPropFound;
  FPropFound = false;
  FPropName = {};
  if (!Found) throw EReadError(Format("Property %s does not exist", {Rest}));
}

void TReader::ReadPropValue(TObject *Obj, const TPropInfo *P, TComponent *Instance,
                            const std::string &Path) {
  const TTypeInfo *T = P->Type;
  TValueType V = FValues->ReadValue();
  switch (T->Kind) {
  case TTypeKind::Integer: {
    int32_t Value = 0;
    if (V == TValueType::vaInt)
      Value = FValues->ReadIntData();
    else if (V != TValueType::vaIdent || !T->IdentToInt(FValues->ReadShortStr(), Value))
      InvalidValue();
    if (Value < T->MinValue || Value > T->MaxValue) InvalidValue();
    if (!P->SetOrd) InvalidValue();
    P->SetOrd(Obj, Value);
    break;
  }
  case TTypeKind::Enumeration: {
    int Value = V == TValueType::vaIdent ? T->EnumValue(FValues->ReadShortStr()) : -1;
    if (Value < 0 || !P->SetOrd) InvalidValue();
    P->SetOrd(Obj, Value);
    break;
  }
  case TTypeKind::Boolean:
    if ((V != TValueType::vaTrue && V != TValueType::vaFalse) || !P->SetOrd) InvalidValue();
    P->SetOrd(Obj, V == TValueType::vaTrue);
    break;
  case TTypeKind::Set: {
    if (V != TValueType::vaSet || !P->SetOrd) InvalidValue();
    uint32_t Bits = 0;
    while (!FValues->NextIsEnd()) {
      int E = T->ElementType->EnumValue(FValues->ReadShortStr());
      if (E < 0 || E >= 32) InvalidValue();
      Bits |= 1u << E;
    }
    FValues->ReadEnd();
    P->SetOrd(Obj, Bits);
    break;
  }
  case TTypeKind::String:
    if (V != TValueType::vaString || !P->SetStr) InvalidValue();
    P->SetStr(Obj, std::string(FValues->ReadStrData()));
    break;
  case TTypeKind::Class:
    // A reference to another component of the description, set once all are read.
    if (V != TValueType::vaIdent || !P->SetObj) InvalidValue();
    FFixups.push_back({Obj, P, Instance, Path, std::string(FValues->ReadShortStr())});
    break;
  case TTypeKind::Method: {
    if (V != TValueType::vaIdent || !P->SetMethod) InvalidValue();
    std::string_view Name = FValues->ReadShortStr();
    const TMethodInfo *M = FRoot->ClassType()->FindMethod(Name);
    if (!M) throw EReadError(Format("Method %s not found in %s", {Name, FRoot->ClassName()}));
    if (M->Type != T) throw EReadError(Format("Method %s does not fit this event", {Name}));
    P->SetMethod(Obj, TMethod{FRoot, M->Code});
    break;
  }
  }
}

void TReader::ResolveFixups() {
  for (const TFixup &F : FFixups) {
    TComponent *Target = SameText(F.Name, FRoot->Name()) ? FRoot : FRoot->FindComponent(F.Name);
    try {
      if (!Target) throw EReadError(Format("Component %s not found", {F.Name}));
      if (!Target->InheritsFrom(F.Prop->Type->ClassType())) InvalidValue();
      F.Prop->SetObj(F.Instance, Target);
    } catch (const Exception &E) {
      throw EReadError(
          Format(SysMsg::PropertyError, {DisplayName(F.Component), F.Path, E.Message()}));
    }
  }
  FFixups.clear();
}

// ---------------------------------------------------------------------------------------------
TWriter::TWriter(TStream *Stream) : FValues(Stream) {}

void TWriter::WriteRootComponent(TComponent *Root) {
  FRoot = Root;
  FValues.WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent *Instance) {
  FValues.WriteShortStr(Instance->ClassName());
  FValues.WriteShortStr(Instance->Name());
  WriteProperties(Instance, "");
  FValues.WriteEnd();
  Instance->GetChildren([this](TComponent *Child) { WriteComponent(Child); }, FRoot);
  FValues.WriteEnd();
}

void TWriter::WriteProperties(TPersistent *Obj, const std::string &Prefix) {
  for (const TPropInfo *P : Obj->ClassType()->AllProps())
    if (P->Stored(Obj)) WriteProperty(Obj, P, Prefix);
  std::string Saved = std::move(FPrefix);
  FPrefix = Prefix;
  Obj->DefineProperties(this);
  FPrefix = std::move(Saved);
}

void TWriter::WriteProperty(TPersistent *Obj, const TPropInfo *P, const std::string &Prefix) {
  const TTypeInfo *T = P->Type;
  auto Name = [&] { FValues.WriteShortStr(Prefix + std::string(P->Name)); };
  switch (T->Kind) {
  case TTypeKind::Integer:
  case TTypeKind::Enumeration:
  case TTypeKind::Boolean:
  case TTypeKind::Set: {
    if (!P->GetOrd) return;
    int64_t V = P->GetOrd(Obj);
    if (P->HasDefault && V == P->Default) return;
    Name();
    std::string_view Ident;
    if (T->Kind == TTypeKind::Boolean)
      FValues.WriteBool(V != 0);
    else if (T->Kind == TTypeKind::Enumeration)
      FValues.WriteIdent(T->EnumName(V));
    else if (T->Kind == TTypeKind::Set) {
      FValues.WriteValue(TValueType::vaSet);
      for (size_t E = 0; E < T->ElementType->EnumNames.size() && E < 32; ++E)
        if (V & (int64_t{1} << E)) FValues.WriteShortStr(T->ElementType->EnumNames[E]);
      FValues.WriteEnd();
    } else if (T->IntToIdent(static_cast<int32_t>(V), Ident))
      FValues.WriteIdent(Ident);
    else
      FValues.WriteInt(static_cast<int32_t>(V));
    return;
  }
  case TTypeKind::String: {
    if (!P->GetStr) return;
    std::string V = P->GetStr(Obj);
    if (V.empty()) return;
    Name();
    FValues.WriteStr(V);
    return;
  }
  case TTypeKind::Method: {
    TMethod M = P->GetMethod ? P->GetMethod(Obj) : TMethod{};
    if (!M) return;
    const TMethodInfo *Info = FRoot->ClassType()->FindMethodByCode(M.Code);
    if (!Info || M.Data != FRoot) return; // bound in code to something a description can't name
    Name();
    FValues.WriteIdent(Info->Name);
    return;
  }
  case TTypeKind::Class: {
    TObject *V = P->GetObj ? P->GetObj(Obj) : nullptr;
    if (!V) return;
    if (Is<TComponent>(V)) {
      auto *C = static_cast<TComponent *>(V);
      if (!P->SetObj || C->Name().empty()) return;
      if (C != FRoot && C->Owner() != FRoot) return;
      Name();
      FValues.WriteIdent(C->Name());
    } else if (Is<TPersistent>(V)) {
      WriteProperties(static_cast<TPersistent *>(V), Prefix + std::string(P->Name) + ".");
    }
    return;
  }
  }
}

void TWriter::DefineProperty(std::string_view Name, const TReaderProc &,
                             const TWriterProc &WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  FValues.WriteShortStr(FPrefix + std::string(Name));
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view Name, const TStreamProc &,
                                   const TStreamProc &WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  TMemoryStream Block;
  WriteData(&Block);
  FValues.WriteShortStr(FPrefix + std::string(Name));
  FValues.WriteBinary({Block.Memory(), static_cast<size_t>(Block.Size())});
}

// ---------------------------------------------------------------------------------------------
bool ReadComponentResource(TComponent *Instance) {
  std::span<const uint8_t> Data;
  if (!FindResource("FORM", Instance->ClassName(), Data)) return false;
  TCustomMemoryStream Stream(Data.data(), static_cast<int64_t>(Data.size()));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Instance);
  return true;
}

TComponent *ReadComponent(TStream *Stream, TComponent *Instance) {
  TReader Reader(Stream);
  return Reader.ReadRootComponent(Instance);
}

void WriteComponent(TStream *Stream, TComponent *Instance) {
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Instance);
}

} // namespace kiv
