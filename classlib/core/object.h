// The object model: class information, safe casts, sets, method references (events) and the
// published properties, methods and fields that form descriptions read and write.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <kiv/core/export.h>
#include <kiv/core/sysutils.h>

namespace kiv {

class TObject;
class TComponent;
struct TClassInfo;
// A class, as its class information: what StaticClass() and ClassType() return.
using TClass = const TClassInfo *;

// ---------------------------------------------------------------------------------------------
// Sets of a small enumeration (at most 32 members), as stored in form descriptions.
template <class E> class KIV_CORE_API TSet {
  static_assert(std::is_enum_v<E>);

public:
  constexpr TSet() = default;
  // The set of Items.
  constexpr TSet(std::initializer_list<E> Items) {
    for (E Item : Items) Include(Item);
  }
  //@{
  // The set whose members are the bits of Bits (bit n for the member of ordinal n), and back.
  static constexpr TSet FromBits(uint32_t Bits) {
    TSet S;
    S.FBits = Bits;
    return S;
  }
  constexpr uint32_t Bits() const { return FBits; }
  //@}
  // Whether Item is a member.
  constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
  // Whether the set has no members.
  constexpr bool Empty() const { return FBits == 0; }
  //@{
  // Adds or removes Item; the set itself, changed.
  constexpr TSet &Include(E Item) { return FBits |= Bit(Item), *this; }
  constexpr TSet &Exclude(E Item) { return FBits &= ~Bit(Item), *this; }
  //@}
  //@{
  // Union, difference and intersection.
  constexpr TSet operator+(TSet O) const { return FromBits(FBits | O.FBits); }
  constexpr TSet operator-(TSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TSet operator*(TSet O) const { return FromBits(FBits & O.FBits); }
  //@}
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  static constexpr uint32_t Bit(E Item) { return 1u << static_cast<unsigned>(Item); }
  uint32_t FBits = 0;
};

// ---------------------------------------------------------------------------------------------
// Type information of property values.
enum class KIV_CORE_API TTypeKind : uint8_t {
  Integer,
  Enumeration,
  Boolean,
  Set,
  String,
  Class,
  Method
};

// An integer value's name (clWhite and the like).
struct KIV_CORE_API TIdentMapEntry {
  //@{
  // The value and its name.
  int32_t Value;
  std::string_view Name;
  //@}
};

// The type of a property's value: its kind, name, range, names and element or class type.
struct KIV_CORE_API TTypeInfo {
  // What sort of value.
  TTypeKind Kind;
  // The type's name, as errors name it.
  std::string_view Name;
  //@{
  int64_t MinValue = 0; // Integer, Enumeration
  int64_t MaxValue = 0;
  //@}
  std::span<const TIdentMapEntry> Idents = {};      // Integer: values that have names (colours)
  std::span<const std::string_view> EnumNames = {}; // Enumeration: names by ordinal
  const TTypeInfo *ElementType = nullptr;           // Set: its enumeration
  TClass (*ClassType)() = nullptr;                  // Class: the declared class

  //@{
  // Enumeration names, by ordinal and back; -1 when there is no such name.
  int EnumValue(std::string_view Ident) const;
  std::string_view EnumName(int64_t Value) const;
  //@}
  //@{
  // Integer identifiers (clWhite ...).
  bool IdentToInt(std::string_view Ident, int32_t &Value) const;
  bool IntToIdent(int32_t Value, std::string_view &Ident) const;
  //@}
};

extern KIV_CORE_API const TTypeInfo TypeInfoInteger;  // 32-bit signed
extern KIV_CORE_API const TTypeInfo TypeInfoSmallint; // 16-bit signed
extern KIV_CORE_API const TTypeInfo TypeInfoWord;     // 16-bit unsigned
extern KIV_CORE_API const TTypeInfo TypeInfoByte;     // 8-bit unsigned
// The type of a Boolean property.
extern KIV_CORE_API const TTypeInfo TypeInfoBoolean;
// The type of a string property.
extern KIV_CORE_API const TTypeInfo TypeInfoString;

// The type of an enumeration whose values are named by Names, by ordinal.
constexpr TTypeInfo MakeEnumType(std::string_view Name, std::span<const std::string_view> Names) {
  return TTypeInfo{
      TTypeKind::Enumeration, Name, 0, static_cast<int64_t>(Names.size()) - 1, {}, Names};
}
// The type of a set of the enumeration Element.
constexpr TTypeInfo MakeSetType(std::string_view Name, const TTypeInfo *Element) {
  return TTypeInfo{TTypeKind::Set, Name, 0, 0, {}, {}, Element};
}

// ---------------------------------------------------------------------------------------------
// Method references: a routine and the object it runs on, like the classic events.
struct KIV_CORE_API TMethod {
  // The object the routine runs on.
  TObject *Data = nullptr;
  // The routine; nullptr for none.
  void (*Code)() = nullptr;
  // Whether there is a routine.
  explicit operator bool() const { return Code != nullptr; }
  friend bool operator==(const TMethod &, const TMethod &) = default;
};

template <class T> struct TMemberTraits;
template <class C, class R> struct TMemberTraits<R C::*> {
  using Class = C;
  using Value = R;
};
template <class C, class R> struct TMemberTraits<R (C::*)() const> {
  using Class = C;
  using Value = R;
};
template <class C, class R, class A> struct TMemberTraits<R (C::*)(A)> {
  using Class = C;
  using Arg = A;
};
template <class C, class R, class A0, class A1, class... A>
struct TMemberTraits<R (C::*)(A0, A1, A...)> {
  using Class = C;
};

// An event: a routine and the object it runs on, called with the arguments A; empty, calling
// it does nothing.
template <class... A> class KIV_CORE_API TEvent {
public:
  // The routine: called with the object and the event's arguments.
  using TCode = void (*)(TObject *Self, A...);

  constexpr TEvent() = default;
  // Code on Data.
  constexpr TEvent(TObject *Data, TCode Code) : FData(Data), FCode(Code) {}

  // The event that calls the method M of Obj.
  template <auto M> static TEvent Bind(typename TMemberTraits<decltype(M)>::Class *Obj) {
    return TEvent(Obj, &Thunk<M>);
  }
  // The routine that Bind makes: calls the method M of Self.
  template <auto M> static void Thunk(TObject *Self, A... Args) {
    using C = typename TMemberTraits<decltype(M)>::Class;
    (static_cast<C *>(Self)->*M)(Args...);
  }

  // Whether the event has a routine.
  explicit operator bool() const { return FCode != nullptr; }
  // Calls the routine, if any, on its object.
  void operator()(A... Args) const {
    if (FCode) FCode(FData, Args...);
  }
  //@{
  // The object and the routine.
  TObject *Data() const { return FData; }
  TCode Code() const { return FCode; }
  //@}
  //@{
  // The event as a method reference of no particular type, and back.
  TMethod Method() const { return {FData, reinterpret_cast<void (*)()>(FCode)}; }
  static TEvent FromMethod(const TMethod &M) {
    return TEvent(M.Data, reinterpret_cast<TCode>(M.Code));
  }
  //@}
  // The type of an event property.
  static const TTypeInfo *TypeInfo() {
    static const TTypeInfo Info{TTypeKind::Method, "event"};
    return &Info;
  }
  friend bool operator==(const TEvent &, const TEvent &) = default;

private:
  TObject *FData = nullptr;
  TCode FCode = nullptr;
};

// An event with only the sender.
using TNotifyEvent = TEvent<TObject *>;

// ---------------------------------------------------------------------------------------------
// Published properties. Each accessor pair works on the object as a TObject; the builders below
// make them from a class's own getter and setter (or field), so declarations stay typed.
struct KIV_CORE_API TPropInfo {
  // The property's name, as descriptions name it.
  std::string_view Name;
  // The type of its value.
  const TTypeInfo *Type = nullptr;
  //@{
  int64_t (*GetOrd)(const TObject *) = nullptr; // Integer, Enumeration, Boolean, Set (bits)
  void (*SetOrd)(TObject *, int64_t) = nullptr;
  //@}
  //@{
  // Reads and writes a string property.
  std::string (*GetStr)(const TObject *) = nullptr;
  void (*SetStr)(TObject *, const std::string &) = nullptr;
  //@}
  //@{
  TObject *(*GetObj)(const TObject *) = nullptr; // Class
  void (*SetObj)(TObject *, TObject *) = nullptr;
  //@}
  //@{
  // Reads and writes an event property.
  TMethod (*GetMethod)(const TObject *) = nullptr;
  void (*SetMethod)(TObject *, const TMethod &) = nullptr;
  //@}
  bool (*IsStored)(const TObject *) = nullptr; // nullptr: stored
  // Never stored in a description (NotStored).
  bool NeverStored = false;
  //@{
  // The property's default: a value equal to it is not stored (WithDefault).
  bool HasDefault = false;
  int64_t Default = 0;
  //@}

  // A copy with the default Value.
  TPropInfo WithDefault(int64_t Value) const {
    TPropInfo P = *this;
    P.HasDefault = true;
    P.Default = Value;
    return P;
  }
  // A copy that is never stored.
  TPropInfo NotStored() const {
    TPropInfo P = *this;
    P.NeverStored = true;
    return P;
  }
  // A copy that is stored when Fn says so.
  TPropInfo StoredWhen(bool (*Fn)(const TObject *)) const {
    TPropInfo P = *this;
    P.IsStored = Fn;
    return P;
  }
  // Whether O's value of the property is stored.
  bool Stored(const TObject *O) const { return !NeverStored && (!IsStored || IsStored(O)); }
};

namespace PropDetail {
template <class T> constexpr int64_t ToOrd(const T &V) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<int64_t>(V);
  else if constexpr (requires { V.Bits(); })
    return static_cast<int64_t>(V.Bits());
  else
    return static_cast<int64_t>(V);
}
template <class T> constexpr T FromOrd(int64_t V) {
  if constexpr (std::is_enum_v<T>)
    return static_cast<T>(V);
  else if constexpr (requires { T::FromBits(0u); })
    return T::FromBits(static_cast<uint32_t>(V));
  else if constexpr (std::is_same_v<T, bool>)
    return V != 0;
  else
    return static_cast<T>(V);
}
template <auto G> decltype(auto) Get(const TObject *O) {
  using C = typename TMemberTraits<decltype(G)>::Class;
  const C *Obj = static_cast<const C *>(O);
  if constexpr (std::is_member_function_pointer_v<decltype(G)>)
    return (Obj->*G)();
  else
    return (Obj->*G);
}
template <auto S, bool IsMethod = std::is_member_function_pointer_v<decltype(S)>>
struct KIV_CORE_API SetterValue {
  using Type = std::remove_cvref_t<typename TMemberTraits<decltype(S)>::Arg>;
};
template <auto S> struct SetterValue<S, false> {
  using Type = std::remove_cvref_t<typename TMemberTraits<decltype(S)>::Value>;
};
template <auto S, class V> void Set(TObject *O, V &&Value) {
  using C = typename TMemberTraits<decltype(S)>::Class;
  C *Obj = static_cast<C *>(O);
  if constexpr (std::is_member_function_pointer_v<decltype(S)>)
    (Obj->*S)(std::forward<V>(Value));
  else
    Obj->*S = std::forward<V>(Value);
}
template <auto S> using ValueOfSetter = typename SetterValue<S>::Type;
template <class T> KIV_CORE_API const TTypeInfo *ClassTypeInfo() {
  static const TTypeInfo Info{TTypeKind::Class, "class", 0, 0, {}, {}, nullptr, &T::StaticClass};
  return &Info;
}
} // namespace PropDetail

// An ordinal property (integer, enumeration, Boolean, set) read by Get and written by Set; each is
// a member function or a field.
template <auto Get, auto Set> TPropInfo OrdProp(std::string_view Name, const TTypeInfo *Type) {
  TPropInfo P{Name, Type};
  P.GetOrd = [](const TObject *O) { return PropDetail::ToOrd(PropDetail::Get<Get>(O)); };
  P.SetOrd = [](TObject *O, int64_t V) {
    PropDetail::Set<Set>(O, PropDetail::FromOrd<PropDetail::ValueOfSetter<Set>>(V));
  };
  return P;
}
// A string property read by Get and written by Set; each is a member function or a field.
template <auto Get, auto Set> TPropInfo StrProp(std::string_view Name) {
  TPropInfo P{Name, &TypeInfoString};
  P.GetStr = [](const TObject *O) { return std::string(PropDetail::Get<Get>(O)); };
  P.SetStr = [](TObject *O, const std::string &V) { PropDetail::Set<Set>(O, V); };
  return P;
}
// A property holding an object: a sub-object (read through its own properties when Set is
// nullptr) or a reference to a component.
template <auto Get, auto Set = nullptr> TPropInfo ObjProp(std::string_view Name) {
  using T = std::remove_pointer_t<std::remove_cvref_t<decltype(PropDetail::Get<Get>(nullptr))>>;
  TPropInfo P{Name, PropDetail::ClassTypeInfo<std::remove_const_t<T>>()};
  P.GetObj = [](const TObject *O) -> TObject * {
    return const_cast<std::remove_const_t<T> *>(PropDetail::Get<Get>(O));
  };
  if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>)
    P.SetObj = [](TObject *O, TObject *V) { PropDetail::Set<Set>(O, static_cast<T *>(V)); };
  return P;
}
// An event property read by Get and written by Set; each is a member function or a field.
template <auto Get, auto Set> TPropInfo EventProp(std::string_view Name) {
  using E = std::remove_cvref_t<decltype(PropDetail::Get<Get>(nullptr))>;
  TPropInfo P{Name, E::TypeInfo()};
  P.GetMethod = [](const TObject *O) { return PropDetail::Get<Get>(O).Method(); };
  P.SetMethod = [](TObject *O, const TMethod &M) { PropDetail::Set<Set>(O, E::FromMethod(M)); };
  return P;
}

// Published methods: event handlers of a form, found by name when a description binds an event.
struct KIV_CORE_API TMethodInfo {
  // The handler's name, as descriptions name it.
  std::string_view Name;
  // The type of the event it handles.
  const TTypeInfo *Type;
  // The handler's routine, as an event's.
  void (*Code)();
};
namespace PropDetail {
template <class M> struct MethodEvent;
template <class C, class... A> struct MethodEvent<void (C::*)(A...)> {
  using Event = TEvent<A...>;
};
} // namespace PropDetail
// The published method M (a form's handler) under Name.
template <auto M> TMethodInfo PublishedMethod(std::string_view Name) {
  using E = typename PropDetail::MethodEvent<decltype(M)>::Event;
  return {Name, E::TypeInfo(), reinterpret_cast<void (*)()>(&E::template Thunk<M>)};
}

// Published fields: a form's fields for its components, set as the description is read.
struct KIV_CORE_API TFieldInfo {
  // The field's name: the component's name in the description.
  std::string_view Name;
  // The class of component the field holds.
  TClass (*Type)();
  // Sets the field of Root to Value.
  void (*Set)(TObject *Root, TComponent *Value);
};
// The published field F (a form's component) under Name.
template <auto F> TFieldInfo PublishedField(std::string_view Name) {
  using C = typename TMemberTraits<decltype(F)>::Class;
  using T = std::remove_pointer_t<typename TMemberTraits<decltype(F)>::Value>;
  return {Name, &T::StaticClass,
          [](TObject *Root, TComponent *V) { static_cast<C *>(Root)->*F = static_cast<T *>(V); }};
}

// ---------------------------------------------------------------------------------------------
// A class's class information: its name, parent, virtual constructor and what it publishes.
struct KIV_CORE_API TClassInfo {
  // The information of the class Name, derived from Parent.
  TClassInfo(std::string_view Name, TClass Parent, TComponent *(*Construct)(TComponent *),
             std::span<const TPropInfo> Props = {}, std::span<const TMethodInfo> Methods = {},
             std::span<const TFieldInfo> Fields = {})
      : Name(Name), Parent(Parent), Construct(Construct), Props(Props), Methods(Methods),
        Fields(Fields) {}
  TClassInfo(const TClassInfo &) = delete;

  // The class's name, as descriptions name it.
  std::string_view Name;
  // The class it derives from; nullptr for TObject.
  TClass Parent;
  TComponent *(*Construct)(TComponent *Owner); // the virtual constructor; nullptr if none
  std::span<const TPropInfo> Props;            // declared here, in order
  // Published methods, declared here.
  std::span<const TMethodInfo> Methods;
  // Published fields, declared here.
  std::span<const TFieldInfo> Fields;

  // Whether the class is C or derives from it.
  bool InheritsFrom(TClass C) const;
  // Every published property, inherited ones first; a redeclared one keeps its place.
  const std::vector<const TPropInfo *> &AllProps() const;
  //@{
  // The published property, method or field of that name (without regard to case) or code,
  // inherited ones included;
  // nullptr when there is none.
  const TPropInfo *FindProp(std::string_view Name) const;
  const TMethodInfo *FindMethod(std::string_view Name) const;
  const TMethodInfo *FindMethodByCode(void (*Code)()) const;
  const TFieldInfo *FindField(std::string_view Name) const;
  //@}

private:
  mutable std::once_flag FAllPropsOnce;
  mutable std::vector<const TPropInfo *> FAllProps;
};

// The virtual constructor of the component class T for its TClassInfo; nullptr for an
// abstract class or one not made with an owner.
template <class T> constexpr TComponent *(*ConstructorOf())(TComponent *) {
  if constexpr (std::is_constructible_v<T, TComponent *> && !std::is_abstract_v<T>)
    return [](TComponent *Owner) -> TComponent * { return new T(Owner); };
  else
    return nullptr;
}

// Declares a class's class information; the .cpp defines StaticClass(). Qualified in full, so
// that a program's own classes outside the namespace can use it.
#define KIV_CLASS(ThisClass, BaseClass)                                                            \
public:                                                                                            \
  using inherited = BaseClass;                                                                     \
  static ::kiv::TClass StaticClass();                                                              \
  ::kiv::TClass ClassType() const override {                                                       \
    return StaticClass();                                                                          \
  }

// The root of the classes: class information and its use.
class KIV_CORE_API TObject {
public:
  TObject() = default;
  TObject(const TObject &) = delete;
  TObject &operator=(const TObject &) = delete;
  virtual ~TObject() = default;

  // The class's own information.
  static TClass StaticClass();
  // The object's class, as its most derived class declares it (KIV_CLASS).
  virtual TClass ClassType() const { return StaticClass(); }
  // The name of the object's class.
  std::string_view ClassName() const { return ClassType()->Name; }
  // Whether the object's class is C or derives from it.
  bool InheritsFrom(TClass C) const { return ClassType()->InheritsFrom(C); }
};

// `Obj is T`: false for nil.
template <class T> bool Is(const TObject *Obj) {
  return Obj && Obj->InheritsFrom(T::StaticClass());
}
// `Obj as T`: nil passes as nil; another class fails with "Invalid class typecast".
template <class T> T *As(TObject *Obj) {
  if (Obj && !Obj->InheritsFrom(T::StaticClass())) throw EInvalidCast();
  return static_cast<T *>(Obj);
}
// `Obj as T` for a constant object.
template <class T> const T *As(const TObject *Obj) {
  if (Obj && !Obj->InheritsFrom(T::StaticClass())) throw EInvalidCast();
  return static_cast<const T *>(Obj);
}

// The class registry: classes that form descriptions may name.
KIV_CORE_API void RegisterClass(TClass C);
// Registers each of Classes.
KIV_CORE_API void RegisterClasses(std::initializer_list<TClass> Classes);
KIV_CORE_API TClass GetClass(std::string_view Name);  // nullptr when not registered
KIV_CORE_API TClass FindClass(std::string_view Name); // fails with "Class %s not found"

} // namespace kiv
