// Descriptions read by a program that lacks some of their classes (the form tool reading anyone's
// forms): what the registered classes cannot take is kept as it was stored, so that writing the
// components back gives the description again.
//
// An object of a class that is not registered becomes a TGenericComponent: its properties are
// kept as values and its children are read as components. A known class keeps as values the
// properties it does not publish, and, in the place of the published property, a value that
// belongs to the program it was written for: an event bound to a method of a class the reader
// does not know, a reference to a component it read generically, a resource it does not have.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <kiv/core/component.h>
#include <kiv/core/export.h>

namespace kiv {

// A property as the binary form stores it: its name (a path such as Font.Height) and its value's
// tokens.
struct KIV_CORE_API TKeptValue {
  //@{
  // The property's path and its value's tokens.
  std::string Name;
  std::string Value;
  //@}
  bool Published = false; // a published property whose value the reader could not apply
};

// One object of the description: its component, its filer flags (ffInherited, ffChildPos,
// ffInline) and position, the names of the properties the description gave it, the values its
// component does not hold, and its children in order. Written back, a known class writes the
// properties the description gave it and no others: the rest of what it would write are its
// defaults, not those of the program the description was written for (nor those of an ancestor's
// description, for an inherited object).
struct KIV_CORE_API TKeptObject {
  // The component read for it.
  TComponent *Component = nullptr;
  // Its filer flags (ffInherited, ffChildPos, ffInline).
  uint8_t Flags = 0;
  // Its position among its parent's children, with ffChildPos.
  int32_t Position = 0;
  // The names of the properties the description gave it.
  std::vector<std::string> Properties;
  // The values its component does not hold.
  std::vector<TKeptValue> Values;
  // Its children, in order.
  std::vector<std::unique_ptr<TKeptObject>> Children;

  // Whether the description gave it the property Name.
  bool Described(std::string_view Name) const;
  bool DescribedWithin(std::string_view Prefix) const; // a property whose path starts so
};

// What a reader that keeps what it does not know read of a description: its objects as a
// tree, and notes of what it could not apply.
class KIV_CORE_API TKeptDescription {
public:
  // The root object.
  TKeptObject Root;
  std::vector<std::string> GenericClasses; // the classes read generically, in the order met
  std::vector<std::string> Notes;          // what a known class did not take, one line each
};

// A component of a class that the program does not have. Its class information is made for the
// class name it was read with, derived from TGenericComponent, so that it reports and writes
// that name.
class KIV_CORE_API TGenericComponent : public TComponent {
public:
  // The class it derives from.
  using inherited = TComponent;
  // A component on AOwner of the generic class Class (one of ClassFor's).
  TGenericComponent(TComponent *AOwner, TClass Class);

  // The generic class that the classes of ClassFor derive from.
  static TClass StaticClass();
  TClass ClassType() const override { return FClass; }
  // The class information of generic components of that class name, made at its first use.
  static TClass ClassFor(std::string_view ClassName);

private:
  TClass FClass;
};

} // namespace kiv
