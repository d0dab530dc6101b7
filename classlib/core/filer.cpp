/*
 * Builds a tree of components from a description stream and writes such a tree back. The reader
 * first turns its input into the binary form in one buffer, then makes or finds each component,
 * sets its properties through type information, and puts off references to other components until
 * the whole tree exists. With FKept set, values that cannot be applied, or that writing would not
 * give again, are stored as raw bytes beside the object they came with, and WriteDescription puts
 * them back. Without FKept, a property that does not exist or a value that does not fit ends the
 * reading with an exception. The writer goes by the same type information and leaves out defaults,
 * empty strings and references it cannot name.
 */
#include <kiv/core/filer.h>

#include <algorithm>
#include <kiv/core/classicform.h>
#include <kiv/core/generic.h>
#include <kiv/core/resources.h>
#include <kiv/core/scopeexit.h>
#include <kiv/core/textform.h>

namespace kiv {

// The class record is made at the first call, and the parent's by the call inside it, so neither
// depends on the order in which the statics of different files are set up.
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

// A value that a published property cannot take; a reader that keeps what it does not know
// keeps it.
class EPropertyValue : public EReadError {
public:
  // A type of its own lets ReadProperty catch just this failure and keep the value; other read
  // errors pass on and end the reading.
  EPropertyValue() : EReadError(InvalidPropertyValue) {}
};
constexpr int MaxComponentDepth = 64; // as deep as the text form lets objects nest

std::string DisplayName(const TComponent *C) {
  return C->Name().empty() ? std::string(C->ClassName()) : C->Name();
}

// Marks a component as being read; Loaded clears csLoading once the description is complete.
void BeginLoading(TComponent *C) {
  C->SetComponentState(TComponentStateItem::csLoading, true);
  // csReading stays set until ReadRootComponent has finished the whole tree, which is how
  // ReadComponent tells a component of this description from one that was there before.
  C->SetComponentState(TComponentStateItem::csReading, true);
}
} // namespace

// ---------------------------------------------------------------------------------------------
TReader::TReader(TStream *Stream) : FBuffer(std::make_unique<TMemoryStream>()) {
  // Whatever the input's form, FBuffer ends up with the description that FValues reads in place.
  // Names, paths and values noted while reading point into that memory, so FBuffer must stay
  // unchanged for as long as the reader is in use.
  TMemoryStream Raw;
  Raw.LoadFromStream(Stream);
  switch (TestStreamFormat(Raw.Memory(), static_cast<size_t>(Raw.Size()))) {
  case TStreamOriginalFormat::sofText:
    Raw.SetPosition(0);
    ObjectTextToBinary(&Raw, FBuffer.get(), &FLines);
    break;
  case TStreamOriginalFormat::sofClassic:
    ClassicToBinary(Raw.Memory(), static_cast<size_t>(Raw.Size()), FBuffer.get(), &FOffsets);
    break;
  default: FBuffer->LoadFromStream(&Raw);
  }
  FValues = std::make_unique<TValueReader>(FBuffer->Memory(), static_cast<size_t>(FBuffer->Size()));
  // Filled by the classic conversion alone; the other two forms leave FOffsets empty and need no
  // mapping.
  if (!FOffsets.empty()) FValues->MapOffsets(&FOffsets);
}

TReader::~TReader() = default;

void TReader::InvalidValue() {
  // A plain EReadError, not EPropertyValue: a bad value met inside a ReadData procedure therefore
  // ends the reading even when FKept is set.
  throw EReadError(InvalidPropertyValue);
}

TValueType TReader::NextValue() const {
  return FValues->NextValue();
}

int32_t TReader::ReadInteger() {
  TValueType T = FValues->ReadValue();
  // A value stored as vaInt64 is accepted when it fits 32 bits: 2147483647 passes, 2147483648
  // fails rather than wrapping to a negative number.
  if (T == TValueType::vaInt) return FValues->ReadIntData();
  if (T != TValueType::vaInt64) InvalidValue();
  int64_t V = FValues->ReadInt64Data();
  if (V < INT32_MIN || V > INT32_MAX) InvalidValue();
  return static_cast<int32_t>(V);
}

std::string TReader::ReadString() {
  TValueType T = FValues->ReadValue();
  if (T != TValueType::vaString && T != TValueType::vaUTF8String) InvalidValue();
  return FValues->ReadTextData(T);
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
  // Looks at the next value without consuming it, so ReadListEnd must still be called to take the
  // end mark.
  return FValues->NextValue() == TValueType::vaNull;
}

void TReader::ReadListEnd() {
  if (FValues->ReadValue() != TValueType::vaNull) InvalidValue();
}

void TReader::DefineProperty(std::string_view Name, const TReaderProc &ReadData,
                             const TWriterProc &, bool) {
  // ReadPropPath calls the object's DefineProperties, which offers its properties here one after
  // another; the one whose name matches FPropName reads the value and the rest fall through.
  // FPropFound also stops a second definition of the same name from reading past the value.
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
  // The stream lies over the description's own bytes and ends with this call, so ReadData must
  // take what it needs before it returns.
  TCustomMemoryStream View(Block.data(), static_cast<int64_t>(Block.size()));
  ReadData(&View);
}

TClass TReader::ClassNamed(std::string_view Name) const {
  // Registered classes come first, then the substitutes in FReadAs. Callers take a null result to
  // mean that FKept is set and write to it without a check, so null must not be returned without
  // FKept.
  if (TClass C = GetClass(Name)) return C;
  for (const auto &[As, C] : FReadAs)
    if (SameText(As, Name)) return C;
  return FKept ? nullptr : FindClass(Name);
}

TComponent *TReader::ReadRootComponent(TComponent *Root) {
  FValues->ReadSignature();
  int32_t Position;
  uint8_t Flags = FValues->ReadObjectPrefix(Position);
  std::string ClassName(FValues->ReadShortStr());
  std::string Name(FValues->ReadShortStr());
  // Owns a root made here until the very end, so a failure anywhere before the release destroys it
  // together with the components it owns. A root passed in stays the caller's.
  std::unique_ptr<TComponent> Created;
  if (!Root) {
    TClass C = ClassNamed(ClassName);
    if (!C) {
      Created =
          std::make_unique<TGenericComponent>(nullptr, TGenericComponent::ClassFor(ClassName));
      FKept->GenericClasses.push_back(ClassName);
      FGenericNames.insert(ClassName);
    } else {
      if (!C->Construct) throw EReadError(Format("Cannot create an instance of %s", {ClassName}));
      Created.reset(C->Construct(nullptr));
    }
    // From here on a created root and the caller's are treated alike.
    Root = Created.get();
  } else if (!SameText(ClassName, Root->ClassName())) {
    // The class must be the root's own, letter case aside; a description of its base class is
    // refused too.
    throw EReadError(
        Format("The description is of a %s, not of a %s", {ClassName, Root->ClassName()}));
  }
  FRoot = Root;
  if (FKept) {
    // The kept tree mirrors the description, starting with the root. FKeptObject points to the
    // object whose properties are being read, and Keep and Forget work on that one.
    FKept->Root.Component = Root;
    FKept->Root.Flags = Flags;
    FKept->Root.Position = Position;
    FKeptObject = &FKept->Root;
  }
  BeginLoading(Root);
  // A failure leaves a root of the caller's not reading; one made here goes with Created.
  TScopeExit Failed([Root] { Root->SetComponentState(TComponentStateItem::csReading, false); });
  // TComponent::SetName checks the name, so a caller's root that has an owner fails here when a
  // sibling already bears it.
  Root->SetName(Name);
  // An object is its properties up to an end mark, then its child objects up to another;
  // ReadProperties takes the first mark and the ReadEnd below takes the second.
  ReadProperties(Root, Root);
  while (!FValues->NextIsEnd()) ReadComponent(Root, Root, FKept ? &FKept->Root : nullptr);
  FValues->ReadEnd();
  if (!FValues->AtEnd()) FValues->Error("data after the end of the description");
  // References wait until here because a property may name a component that comes later in the
  // description. They are set before Loaded runs, so Loaded can rely on them.
  ResolveFixups();
  Failed.Release();
  // FLoaded has each component ahead of those it encloses, so Loaded goes from the outside in,
  // with the root last of all.
  for (TComponent *C : FLoaded) {
    C->SetComponentState(TComponentStateItem::csReading, false);
    C->Loaded();
  }
  Root->SetComponentState(TComponentStateItem::csReading, false);
  Root->Loaded();
  // Comes after Loaded, so that values which Loaded changed are compared in their final state.
  if (FKept) KeepWhatDoesNotComeBack();
  Created.release();
  return Root;
}

// A known component under one read generically may not give back what it was given (a tab
// order needs a parent window, say), and a class's defaults may differ from those of the
// program the description was written for: each value that writing would not give again is kept
// in its property's place, so that writing the components back loses nothing.
void TReader::KeepWhatDoesNotComeBack() {
  TMemoryStream Scratch; // one for all: its memory is kept from one value to the next
  // Writes each applied value on its own and compares the bytes. A property whose default is 0 and
  // that was given as 0 writes nothing, and the empty result differs from what was read, so the
  // explicit 0 is kept. The same happens to a reference into a frame, which WriteProperty does not
  // write.
  for (const TApplied &A : FApplied)
    if (TWriter::ValueOf(FRoot, static_cast<TPersistent *>(A.Obj), A.Prop, Scratch) != A.Value)
      A.Kept->Values.push_back({std::string(A.Path), std::string(A.Value), true});
  FApplied.clear();
}

void TReader::ReadComponent(TComponent *Parent, TComponent *Owner, TKeptObject *ParentKept) {
  // Components nest; a hostile description must not exhaust the stack.
  if (FDepth >= MaxComponentDepth) FValues->Error("objects nested too deeply");
  ++FDepth;
  // Follows the start of the object or property being read; ResolveFixups sets it again for each
  // reference it settles later.
  FAt = FValues->Position();
  int32_t Position;
  uint8_t Flags = FValues->ReadObjectPrefix(Position);
  std::string ClassName(FValues->ReadShortStr());
  std::string Name(FValues->ReadShortStr());
  // An inherited object adds to a component that the ancestor's description made, when there is
  // one (one that this description made already is another object of the same name); the
  // others are made here.
  TComponent *Child = nullptr;
  // csReading is still set on everything this description has made so far, so a component without
  // it came from an earlier one. Name and class must both match, or a new component is made.
  if (Flags & ffInherited)
    if (TComponent *Existing = Owner->FindComponent(Name);
        Existing && SameText(Existing->ClassName(), ClassName) &&
        !Existing->ComponentState().Contains(TComponentStateItem::csReading))
      Child = Existing;
  if (!Child) {
    // The owner (the root, or the frame that it lies in) owns every component of its part of
    // the description; Parent only encloses it. A class the reader does not know may own what
    // it encloses, as a frame does (a grid that names a part of each of its columns the same):
    // a name that its owner has already outside that object is taken as that object's.
    TComponent *NameOwner = Owner;
    // Say two unknown columns of one form each enclose a "Header". The first finds no such name
    // and goes to the form. For the second, the form's Header lies in the first column, not in the
    // second, so the second column becomes its owner. A repeat within the first column still goes
    // to the form and fails there as a duplicate name.
    if (TComponent *Existing =
            FGenericScope && !Name.empty() ? Owner->FindComponent(Name) : nullptr;
        Existing && !WithinGenericScope(Existing, FGenericScope))
      NameOwner = FGenericScope;
    TClass C = ClassNamed(ClassName);
    if (!C) {
      // NameOwner owns the new component from its construction, so a failure further on needs no
      // cleanup here: it goes when its owner does.
      Child = new TGenericComponent(NameOwner, TGenericComponent::ClassFor(ClassName));
      // The set lets a class be listed once, however many objects of it the description has.
      if (FGenericNames.insert(ClassName).second) FKept->GenericClasses.push_back(ClassName);
    } else {
      if (!C->Construct || !C->InheritsFrom(TComponent::StaticClass()))
        throw EReadError(Format("Cannot create an instance of %s", {ClassName}));
      Child = C->Construct(NameOwner);
    }
  }
  BeginLoading(Child);
  FLoaded.push_back(Child);
  // Records the innermost unknown object around this one; WithinGenericScope follows these links
  // outwards.
  if (FGenericScope) FScopeOf.emplace(Child, FGenericScope);
  // A component lying directly in its owner that has no notion of a parent is not told of one. The
  // parent is set before the properties are read, so setters that look at it find it.
  if (Parent != Owner || Child->HasParent()) Child->SetParentComponent(Parent);
  Child->SetName(Name);
  // Points the owner's published field of this name, if it has one, at the component. The type is
  // checked first, as the field would otherwise hold an object of the wrong class.
  if (TComponent *NameOwner = Child->Owner())
    if (const TFieldInfo *F = NameOwner->ClassType()->FindField(Name)) {
      if (!Child->InheritsFrom(F->Type()))
        throw EReadError(Format("Field %s of %s cannot hold a %s",
                                {F->Name, NameOwner->ClassName(), Child->ClassName()}));
      F->Set(NameOwner, Child);
    }
  TKeptObject *Kept = nullptr;
  if (ParentKept) {
    // Each kept object has a heap block of its own, so the pointers to it in FKeptObject, FApplied
    // and FFixups stay good while Children grows.
    ParentKept->Children.push_back(std::make_unique<TKeptObject>());
    Kept = ParentKept->Children.back().get();
    Kept->Component = Child;
    Kept->Flags = Flags;
    Kept->Position = Position;
  }
  // Need not be restored afterwards: an object's properties are read completely before its first
  // child.
  FKeptObject = Kept;
  // An inline object (a frame) owns what is described inside it, and its events are looked up
  // among its own methods; otherwise both stay with the current owner.
  TComponent *ChildOwner = Flags & ffInline ? Child : Owner;
  ReadProperties(Child, ChildOwner);
  TComponent *OuterScope = FGenericScope;
  if (Flags & ffInline) FGenericScope = nullptr; // a frame's names are its own
  // Comes after the reset for frames, so that an inline object of an unknown class is still the
  // scope of what it encloses.
  if (Is<TGenericComponent>(Child)) FGenericScope = Child;
  while (!FValues->NextIsEnd()) ReadComponent(Child, ChildOwner, Kept);
  // The siblings that follow belong to the outer scope again.
  FGenericScope = OuterScope;
  FValues->ReadEnd();
  --FDepth;
}

bool TReader::WithinGenericScope(TComponent *C, TComponent *Scope) const {
  // Climbs from scope to enclosing scope until Scope turns up or no link is left. Scope does not
  // count as lying within itself, so a child with the same name as the unknown object around it is
  // given to that object.
  for (auto It = FScopeOf.find(C); It != FScopeOf.end(); It = FScopeOf.find(It->second))
    if (It->second == Scope) return true;
  return false;
}

void TReader::ReadProperties(TComponent *Instance, TComponent *Owner) {
  while (!FValues->NextIsEnd()) ReadProperty(Instance, Owner);
  FValues->ReadEnd();
}

void TReader::Keep(std::string_view Name, size_t Start, bool Published) {
  // Copies the bytes from Start to the current position, type mark included, so the value must
  // have been read or skipped to its end before. Published tells the writer to put it in its
  // property's place rather than after the others.
  const char *Bytes = reinterpret_cast<const char *>(FValues->Data());
  FKeptObject->Values.push_back(
      {std::string(Name), std::string(Bytes + Start, FValues->Position() - Start), Published});
}

void TReader::Forget(std::string_view Path) {
  // A property given again: only its last value counts, as it does for the component.
  // What was noted for this object lies at the end of each list, as it is being read.
  auto ForgetInTail = [&](auto &List) {
    // With entries of objects A, A, B, B and B being read, Begin stops at 2 and A's entries are
    // never searched. This holds because an object's entries are added without another object's in
    // between.
    size_t Begin = List.size();
    while (Begin > 0 && List[Begin - 1].Kept == FKeptObject) --Begin;
    auto Tail = List.begin() + static_cast<std::ptrdiff_t>(Begin);
    List.erase(std::remove_if(Tail, List.end(),
                              [&](const auto &Item) { return SameText(Item.Path, Path); }),
               List.end());
  };
  ForgetInTail(FApplied);
  ForgetInTail(FFixups);
  // Values of unpublished properties stay, so one given twice is written twice, in the order read.
  std::erase_if(FKeptObject->Values,
                [&](const TKeptValue &V) { return V.Published && SameText(V.Name, Path); });
}

void TReader::Note(TComponent *Instance, std::string_view Path, std::string_view What) {
  FKept->Notes.push_back(
      Format("%s.%s (%s): %s", {DisplayName(Instance), Path, Instance->ClassName(), What}));
}

void TReader::ReadProperty(TComponent *Instance, TComponent *Owner) {
  FAt = FValues->Position();
  std::string_view Path = FValues->ReadShortStr();
  size_t Start = FValues->Position();
  try {
    // An unknown class has no type information to go by, so its values are skipped over and stored
    // as they are, without a note.
    if (FKept && Is<TGenericComponent>(Instance)) {
      FValues->SkipValue();
      Keep(Path, Start, false);
      return;
    }
    if (FKept) {
      // Properties lists each path once, in the order first given; the writer later asks Described
      // to learn what the description had.
      if (FKeptObject->Described(Path))
        Forget(Path);
      else
        FKeptObject->Properties.emplace_back(Path);
    }
    std::string Missing;
    try {
      if (ReadPropPath(Instance, Owner, Path, Missing)) return;
    } catch (const EPropertyValue &) {
      if (!FKept) throw;
      // The failed attempt may have stopped anywhere inside the value, in the middle of a set for
      // one. Going back to its start and skipping it whole leaves the reader at the next property.
      FValues->Seek(Start);
      FValues->SkipValue();
      Keep(Path, Start, true);
      Note(Instance, Path, "not a value that this property takes; kept as a value");
      return;
    }
    if (!FKept) throw EReadError(Format("Property %s does not exist", {Missing}));
    // Nothing of the value has been read when ReadPropPath returns false, so skipping starts at
    // the value's beginning.
    FValues->SkipValue();
    Keep(Path, Start, false);
    Note(Instance, Path, "not a published property; kept as a value");
  } catch (const Exception &E) {
    // Adds the component and the property to the message, whichever step failed.
    throw EReadError(Format(SysMsg::PropertyError, {DisplayName(Instance), Path, E.Message()}));
  }
}

bool TReader::ReadPropPath(TComponent *Instance, TComponent *Owner, std::string_view Path,
                           std::string &Missing) {
  TObject *Obj = Instance;
  std::string_view Rest = Path;
  // "Font.Height", "HelpText.Strings": every part but the last names a sub-object, which is read
  // into as it is, never through its setter.
  for (size_t Dot; (Dot = Rest.find('.')) != std::string_view::npos;) {
    // For "Font.Height" the first pass finds the sub-object Font and leaves "Height" in Rest,
    // which then names a property of Font.
    const TPropInfo *P = Obj->ClassType()->FindProp(Rest.substr(0, Dot));
    TObject *Sub = P && P->Type->Kind == TTypeKind::Class && P->GetObj ? P->GetObj(Obj) : nullptr;
    // A component is refused as a step in a path: such a property is a reference to an object
    // described elsewhere, not a part of this one.
    if (!Is<TPersistent>(Sub) || Is<TComponent>(Sub)) {
      Missing = Rest.substr(0, Dot);
      return false;
    }
    Obj = Sub;
    Rest.remove_prefix(Dot + 1);
  }
  if (const TPropInfo *P = Obj->ClassType()->FindProp(Rest)) {
    ReadPropValue(Obj, P, Instance, Owner, Path);
    return true;
  }
  // Not published, so the object is asked whether it defines the property itself. The name is
  // handed over through FPropName and the answer comes back in FPropFound; both are cleared
  // afterwards.
  FPropName = Rest;
  FPropFound = false;
  static_cast<TPersistent *>(Obj)->DefineProperties(this);
  bool Found = FPropFound;
  FPropFound = false;
  FPropName = {};
  if (!Found) Missing = Rest;
  return Found;
}

void TReader::ReadPropValue(TObject *Obj, const TPropInfo *P, TComponent *Instance,
                            TComponent *Owner, std::string_view Path) {
  const TTypeInfo *T = P->Type;
  size_t Start = FValues->Position();
  TValueType V = FValues->ReadValue();
  // Notes what was read, for KeepWhatDoesNotComeBack to compare. It must be called after the whole
  // value is read, as the bytes noted run up to the current position.
  auto Applied = [&] {
    if (!FKept) return;
    const char *Bytes = reinterpret_cast<const char *>(FValues->Data());
    FApplied.push_back({FKeptObject, Obj, P, Path, {Bytes + Start, FValues->Position() - Start}});
  };
  switch (T->Kind) {
  case TTypeKind::Integer: {
    int64_t Value = 0;
    int32_t Named = 0;
    if (V == TValueType::vaInt)
      Value = FValues->ReadIntData();
    else if (V == TValueType::vaInt64)
      Value = FValues->ReadInt64Data();
    else if (V == TValueType::vaIdent && T->IdentToInt(FValues->ReadShortStr(), Named))
      Value = Named;
    else
      throw EPropertyValue();
    // Checked before the setter is called, so a value out of the type's range leaves the property
    // as it was: with a MaxValue of 255, 300 is refused, not cut down to 44.
    if (Value < T->MinValue || Value > T->MaxValue) throw EPropertyValue();
    if (!P->SetOrd) throw EPropertyValue();
    P->SetOrd(Obj, Value);
    Applied();
    break;
  }
  case TTypeKind::Enumeration: {
    // Anything but an identifier counts as -1, like a name that the type does not have, and is
    // refused below.
    int Value = V == TValueType::vaIdent ? T->EnumValue(FValues->ReadShortStr()) : -1;
    if (Value < 0 || !P->SetOrd) throw EPropertyValue();
    P->SetOrd(Obj, Value);
    Applied();
    break;
  }
  case TTypeKind::Boolean:
    if ((V != TValueType::vaTrue && V != TValueType::vaFalse) || !P->SetOrd) throw EPropertyValue();
    P->SetOrd(Obj, V == TValueType::vaTrue);
    Applied();
    break;
  case TTypeKind::Set: {
    if (V != TValueType::vaSet || !P->SetOrd) throw EPropertyValue();
    // Names are gathered as bits and set in one go: elements 0 and 2 give 1 + 4 = 5. An element
    // from 32 on has no bit here, and shifting by it would be undefined.
    uint32_t Bits = 0;
    while (!FValues->NextIsEnd()) {
      int E = T->ElementType->EnumValue(FValues->ReadShortStr());
      if (E < 0 || E >= 32) throw EPropertyValue();
      Bits |= 1u << E;
    }
    FValues->ReadEnd();
    P->SetOrd(Obj, Bits);
    Applied();
    break;
  }
  case TTypeKind::String: {
    if ((V != TValueType::vaString && V != TValueType::vaUTF8String) || !P->SetStr)
      throw EPropertyValue();
    std::string Value = FValues->ReadTextData(V);
    try {
      P->SetStr(Obj, Value);
    } catch (const EResNotFound &E) {
      // A bitmap or the like of the program the description was written for.
      if (!FKept) throw;
      // The text has been read to its end by now, so Keep takes the value whole. Other failures of
      // the setter are not caught here.
      Keep(Path, Start, true);
      Note(Instance, Path, E.Message() + "; kept as a value");
      break;
    }
    Applied();
    break;
  }
  case TTypeKind::Class: {
    // A reference to another component of the description, set once all are read.
    if (V != TValueType::vaIdent || !P->SetObj) throw EPropertyValue();
    std::string_view Name = FValues->ReadShortStr();
    const char *Bytes = reinterpret_cast<const char *>(FValues->Data());
    // Keeps the raw value along with the name, so that ResolveFixups can still store it unchanged
    // if the reference cannot be set.
    FFixups.push_back({Obj,
                       P,
                       Instance,
                       Owner,
                       FKeptObject,
                       FAt,
                       Path,
                       Name,
                       {Bytes + Start, FValues->Position() - Start}});
    break;
  }
  case TTypeKind::Method: {
    if (V != TValueType::vaIdent || !P->SetMethod) throw EPropertyValue();
    std::string_view Name = FValues->ReadShortStr();
    const TMethodInfo *M = Owner->ClassType()->FindMethod(Name);
    if (!M && FKept && Is<TGenericComponent>(Owner)) {
      // Bound to a method of a class the reader does not have.
      Keep(Path, Start, true);
      break;
    }
    if (!M) throw EReadError(Format("Method %s not found in %s", {Name, Owner->ClassName()}));
    // Event types are compared by address, so a method and the event it serves must share one type
    // record.
    if (M->Type != T) throw EReadError(Format("Method %s does not fit this event", {Name}));
    P->SetMethod(Obj, TMethod{Owner, M->Code});
    Applied();
    break;
  }
  }
}

// A component's name as a description refers to it: its owner's, then the root's; "Frame.Name"
// for one inside a frame.
TComponent *TReader::FindReference(TComponent *Owner, std::string_view Name) const {
  // The nearer scope wins: inside a frame, a component of the frame hides one of the same name in
  // the root.
  for (TComponent *Scope : {Owner, FRoot}) {
    if (SameText(Name, Scope->Name())) return Scope;
    if (TComponent *C = Scope->FindComponent(Name)) return C;
  }
  size_t Dot = Name.find('.');
  if (Dot == std::string_view::npos) return nullptr;
  // "Frame1.Edit1" looks up Frame1 in the scopes above, then Edit1 among what it owns. One level
  // is as far as it goes: for "A.B.C", A is asked for "B.C", which no valid component name can be.
  TComponent *Frame = FindReference(Owner, Name.substr(0, Dot));
  return Frame ? Frame->FindComponent(Name.substr(Dot + 1)) : nullptr;
}

void TReader::ResolveFixups() {
  for (const TFixup &F : FFixups) {
    FAt = F.At;
    // nil, which the classic form stores for a reference that an ancestor's description set.
    const TTypeInfo *T = F.Prop->Type;
    // Tested before any lookup, so for a component property the word stands for no reference even
    // if a component has that name.
    if (SameText(F.Name, "nil") && T->ClassType &&
        T->ClassType()->InheritsFrom(TComponent::StaticClass())) {
      F.Prop->SetObj(F.Instance, nullptr);
      if (FKept) FApplied.push_back({F.Kept, F.Instance, F.Prop, F.Path, F.Value});
      continue;
    }
    TComponent *Target = FindReference(F.Owner, F.Name);
    try {
      // An unknown target is kept without a note, since it exists and may well fit; a target that
      // is not there is noted.
      if (FKept && (!Target || Is<TGenericComponent>(Target))) {
        // The reader cannot tell whether it fits: kept for the program that knows.
        F.Kept->Values.push_back({std::string(F.Path), std::string(F.Value), true});
        if (!Target)
          Note(F.Component, F.Path,
               Format("component %s is not in the description; kept as a value", {F.Name}));
        continue;
      }
      if (!Target) throw EReadError(Format("Component %s not found", {F.Name}));
      // The setter takes a plain object, so the class is checked here before it gets one.
      if (!Target->InheritsFrom(F.Prop->Type->ClassType())) {
        if (!FKept) InvalidValue();
        F.Kept->Values.push_back({std::string(F.Path), std::string(F.Value), true});
        Note(F.Component, F.Path,
             Format("%s is not a component that this property takes; kept as a value", {F.Name}));
        continue;
      }
      F.Prop->SetObj(F.Instance, Target);
      if (FKept) FApplied.push_back({F.Kept, F.Instance, F.Prop, F.Path, F.Value});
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
  // References and events are written in terms of the root, so it must be set before the first
  // property.
  FRoot = Root;
  FValues.WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent *Instance) {
  FValues.WriteShortStr(Instance->ClassName());
  FValues.WriteShortStr(Instance->Name());
  WriteProperties(Instance, "");
  FValues.WriteEnd();
  // Each component decides through GetChildren which ones are written inside it, in the same order
  // of properties, end, children, end that the reader expects.
  Instance->GetChildren([this](TComponent *Child) { WriteComponent(Child); }, FRoot);
  FValues.WriteEnd();
}

void TWriter::WriteDescription(const TKeptDescription &Kept) {
  // Follows the kept tree instead of GetChildren, so the objects come in the order they were read,
  // with their flags and positions.
  FRoot = Kept.Root.Component;
  FValues.WriteSignature();
  WriteKeptObject(Kept.Root);
}

void TWriter::WriteKeptObject(const TKeptObject &Kept) {
  TComponent *Instance = Kept.Component;
  FValues.WriteObjectPrefix(Kept.Flags, Kept.Position);
  FValues.WriteShortStr(Instance->ClassName());
  FValues.WriteShortStr(Instance->Name());
  FKeptObject = &Kept;
  // One mark per kept value: WriteProperties sets it for those it writes in place, and the loop
  // below writes the rest.
  FKeptWritten.assign(Kept.Values.size(), false);
  // A known class writes its properties, the kept values of its published ones in their places;
  // the values it does not publish follow in the order they were read.
  if (!Is<TGenericComponent>(Instance)) WriteProperties(Instance, "");
  for (size_t I = 0; I < Kept.Values.size(); ++I) {
    if (FKeptWritten[I]) continue;
    FValues.WriteShortStr(Kept.Values[I].Name);
    FValues.WriteRaw({reinterpret_cast<const uint8_t *>(Kept.Values[I].Value.data()),
                      Kept.Values[I].Value.size()});
  }
  FKeptObject = nullptr;
  FValues.WriteEnd();
  // The children reuse FKeptObject and FKeptWritten, so this object's values must all be out
  // before the first of them.
  for (const auto &Child : Kept.Children) WriteKeptObject(*Child);
  FValues.WriteEnd();
}

std::string_view TWriter::ValueOf(TComponent *Root, TPersistent *Obj, const TPropInfo *P,
                                  TMemoryStream &Scratch) {
  // The result points into Scratch and holds until Scratch is used again. It is empty when the
  // property would not be written.
  Scratch.SetSize(0);
  TWriter W(&Scratch);
  W.FRoot = Root;
  if (P->Stored(Obj)) W.WriteProperty(Obj, P, "");
  if (Scratch.Size() == 0) return {};
  // Past the property's name.
  auto Bytes = reinterpret_cast<const char *>(Scratch.Memory());
  // The name is stored as one length byte and its characters, so for "Left" the value begins at
  // offset 5.
  size_t NameLen = static_cast<uint8_t>(Bytes[0]);
  return {Bytes + 1 + NameLen, static_cast<size_t>(Scratch.Size()) - 1 - NameLen};
}

bool TWriter::WriteKeptValue(const std::string &Name) {
  if (!FKeptObject) return false;
  for (size_t I = 0; I < FKeptObject->Values.size(); ++I) {
    const TKeptValue &V = FKeptObject->Values[I];
    if (FKeptWritten[I] || !V.Published || !SameText(V.Name, Name)) continue;
    // Marked so that neither another property nor the loop in WriteKeptObject writes it a second
    // time.
    FKeptWritten[I] = true;
    FValues.WriteShortStr(V.Name);
    FValues.WriteRaw({reinterpret_cast<const uint8_t *>(V.Value.data()), V.Value.size()});
    return true;
  }
  return false;
}

void TWriter::WriteProperties(TPersistent *Obj, const std::string &Prefix) {
  for (const TPropInfo *P : Obj->ClassType()->AllProps()) {
    std::string Path = Prefix + std::string(P->Name);
    // A kept value takes the place of the component's current one; writing both would give the
    // property twice.
    if (WriteKeptValue(Path)) continue;
    // A sub-object's properties are looked at one by one; what the description gave it is
    // written even where the class would not write the sub-object (a font that follows the
    // parent's, say).
    bool Sub = P->Type->Kind == TTypeKind::Class;
    // When a kept description is written, a simple property that it did not mention is left out,
    // even if its value differs from the class's default.
    if (FKeptObject && !Sub && !FKeptObject->Described(Path)) continue;
    if (P->Stored(Obj) || (FKeptObject && Sub && FKeptObject->DescribedWithin(Path + ".")))
      WriteProperty(Obj, P, Prefix);
  }
  // DefineProperty puts FPrefix before the names it is given, "Font." for a sub-object's. The
  // outer prefix is put back for the case that this object is being written from within another's
  // DefineProperties.
  std::string Saved = std::move(FPrefix);
  FPrefix = Prefix;
  Obj->DefineProperties(this);
  FPrefix = std::move(Saved);
}

void TWriter::WriteProperty(TPersistent *Obj, const TPropInfo *P, const std::string &Prefix) {
  const TTypeInfo *T = P->Type;
  // Called once it is certain that a value follows: a name without a value would make the reader
  // take the next bytes for one.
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
      // Stops at 32 elements, as the reader does; a value of 5 writes the names of elements 0 and
      // 2.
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
    FValues.WriteText(V);
    return;
  }
  case TTypeKind::Method: {
    TMethod M = P->GetMethod ? P->GetMethod(Obj) : TMethod{};
    if (!M) return;
    const TMethodInfo *Info = FRoot->ClassType()->FindMethodByCode(M.Code);
    // The reader binds an event to the object whose methods it searched, so a handler can be
    // written if it is a published method of the root and bound to the root itself.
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
      // The reference is written as a bare name, which finds the root or a component that the root
      // owns directly; one inside a frame would need "Frame.Name".
      if (C != FRoot && C->Owner() != FRoot) return;
      if (FKeptObject && !FKeptObject->Described(Prefix + std::string(P->Name))) return;
      Name();
      FValues.WriteIdent(C->Name());
    } else if (Is<TPersistent>(V)) {
      // A sub-object has no value of its own: its properties are written one by one under a longer
      // prefix, "Font.Height" for one.
      WriteProperties(static_cast<TPersistent *>(V), Prefix + std::string(P->Name) + ".");
    }
    return;
  }
  }
}

void TWriter::DefineProperty(std::string_view Name, const TReaderProc &,
                             const TWriterProc &WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  // As with published properties, what the description did not have is not added to it.
  if (FKeptObject && !FKeptObject->Described(FPrefix + std::string(Name))) return;
  FValues.WriteShortStr(FPrefix + std::string(Name));
  WriteData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view Name, const TStreamProc &,
                                   const TStreamProc &WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  if (FKeptObject && !FKeptObject->Described(FPrefix + std::string(Name))) return;
  TMemoryStream Block;
  // The block is filled before the name is written, so a failure in WriteData leaves no name
  // without its value in the stream.
  WriteData(&Block);
  FValues.WriteShortStr(FPrefix + std::string(Name));
  FValues.WriteBinary({Block.Memory(), static_cast<size_t>(Block.Size())});
}

// ---------------------------------------------------------------------------------------------
bool ReadComponentResource(TComponent *Instance) {
  std::span<const uint8_t> Data;
  // The form is looked up under the instance's own class name; false means that there is none and
  // the instance is untouched. A form that is found but cannot be read throws instead.
  if (!FindResource("FORM", Instance->ClassName(), Data)) return false;
  TCustomMemoryStream Stream(Data.data(), static_cast<int64_t>(Data.size()));
  TReader Reader(&Stream);
  Reader.ReadRootComponent(Instance);
  return true;
}

TComponent *ReadComponent(TStream *Stream, TComponent *Instance) {
  TReader Reader(Stream);
  // With a null Instance the root is created from the class that the description names, and the
  // caller owns the result.
  return Reader.ReadRootComponent(Instance);
}

void WriteComponent(TStream *Stream, TComponent *Instance) {
  TWriter Writer(Stream);
  Writer.WriteRootComponent(Instance);
}

} // namespace kiv
