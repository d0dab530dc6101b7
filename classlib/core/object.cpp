/*
 * Answers questions about classes at run time: ancestry, published members by name, and classes by
 * registered name. Lookups of methods and fields walk from a class up through Parent, so the
 * nearest declaration wins; properties go through a merged list built once per class. Failed
 * lookups return null, -1, false or an empty name, and only FindClass throws.
 */
#include <kiv/core/object.h>

#include <algorithm>
#include <limits>

namespace kiv {

const TTypeInfo TypeInfoInteger{TTypeKind::Integer, "Integer", std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max()};
const TTypeInfo TypeInfoSmallint{TTypeKind::Integer, "Smallint", -32768, 32767};
const TTypeInfo TypeInfoWord{TTypeKind::Integer, "Word", 0, 65535};
const TTypeInfo TypeInfoByte{TTypeKind::Integer, "Byte", 0, 255};
// The position is the value: False is 0 and True is 1.
static constexpr std::string_view BooleanNames[] = {"False", "True"};
const TTypeInfo TypeInfoBoolean{TTypeKind::Boolean, "Boolean", 0, 1, {}, BooleanNames};
const TTypeInfo TypeInfoString{TTypeKind::String, "string"};

int TTypeInfo::EnumValue(std::string_view Ident) const {
  for (size_t I = 0; I < EnumNames.size(); ++I)
    if (SameText(EnumNames[I], Ident)) return static_cast<int>(I);
  return -1;
}

std::string_view TTypeInfo::EnumName(int64_t Value) const {
  // Negative values are refused before the cast to unsigned, which would turn them into huge ones.
  if (Value < 0 || static_cast<uint64_t>(Value) >= EnumNames.size()) return {};
  return EnumNames[static_cast<size_t>(Value)];
}

bool TTypeInfo::IdentToInt(std::string_view Ident, int32_t &Value) const {
  // Value is written only on a match; on false the caller's variable keeps what it had.
  for (const TIdentMapEntry &E : Idents)
    if (SameText(E.Name, Ident)) return Value = E.Value, true;
  return false;
}

bool TTypeInfo::IntToIdent(int32_t Value, std::string_view &Ident) const {
  for (const TIdentMapEntry &E : Idents)
    if (E.Value == Value) return Ident = E.Name, true;
  return false;
}

bool TClassInfo::InheritsFrom(TClass C) const {
  // The walk starts at this class, so a class inherits from itself. A null C gives false.
  for (TClass K = this; K; K = K->Parent)
    if (K == C) return true;
  return false;
}

const std::vector<const TPropInfo *> &TClassInfo::AllProps() const {
  // Builds the list on first use, even with several threads asking. The parent's list has its own
  // flag, so the recursive call doesn't wait on this one. With A and B in the parent, and A and C
  // declared here, the result is this class's A, the parent's B, then C. The pointers refer into
  // Props, whose array must outlive the class information.
  std::call_once(FAllPropsOnce, [this] {
    if (Parent) FAllProps = Parent->AllProps();
    for (const TPropInfo &P : Props) {
      auto Same = std::find_if(FAllProps.begin(), FAllProps.end(),
                               [&](const TPropInfo *Q) { return SameText(Q->Name, P.Name); });
      if (Same != FAllProps.end())
        *Same = &P;
      else
        FAllProps.push_back(&P);
    }
  });
  return FAllProps;
}

const TPropInfo *TClassInfo::FindProp(std::string_view PropName) const {
  for (const TPropInfo *P : AllProps())
    if (SameText(P->Name, PropName)) return P;
  return nullptr;
}

const TMethodInfo *TClassInfo::FindMethod(std::string_view MethodName) const {
  for (TClass K = this; K; K = K->Parent)
    for (const TMethodInfo &M : K->Methods)
      if (SameText(M.Name, MethodName)) return &M;
  return nullptr;
}

// Compares the stored thunk pointer, which lets a bound event be traced back to its published
// name.
const TMethodInfo *TClassInfo::FindMethodByCode(void (*Code)()) const {
  for (TClass K = this; K; K = K->Parent)
    for (const TMethodInfo &M : K->Methods)
      if (M.Code == Code) return &M;
  return nullptr;
}

const TFieldInfo *TClassInfo::FindField(std::string_view FieldName) const {
  for (TClass K = this; K; K = K->Parent)
    for (const TFieldInfo &F : K->Fields)
      if (SameText(F.Name, FieldName)) return &F;
  return nullptr;
}

TClass TObject::StaticClass() {
  // The null parent ends the walks up the hierarchy.
  static const TClassInfo Info("TObject", nullptr, nullptr);
  return &Info;
}

static std::vector<TClass> &Registry() {
  // Created on first use, so registration works even while other global objects are still being
  // initialised.
  static std::vector<TClass> Classes;
  return Classes;
}

void RegisterClass(TClass C) {
  // The first class registered under a name stays; a later one with that name is ignored without
  // an error.
  if (!GetClass(C->Name)) Registry().push_back(C);
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass C : Classes) RegisterClass(C);
}

TClass GetClass(std::string_view Name) {
  for (TClass C : Registry())
    if (SameText(C->Name, Name)) return C;
  return nullptr;
}

TClass FindClass(std::string_view Name) {
  if (TClass C = GetClass(Name)) return C;
  throw EClassNotFound(Format("Class %s not found", {Name}));
}

} // namespace kiv
