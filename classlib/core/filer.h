// Reading and writing components as form descriptions: the properties a class publishes, the
// properties it defines itself, and its owned components, nested as their parents enclose them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <kiv/core/component.h>
#include <kiv/core/export.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>

namespace kiv {

class TReader;
class TWriter;
class TKeptDescription;
struct TKeptObject;

// What a reader and a writer share: the root component, and the properties a class stores
// outside its published ones (DefineProperties).
class KIV_CORE_API TFiler : public TObject {
  KIV_CLASS(TFiler, TObject)

  //@{
  // Reads or writes a property's values, or its block of bytes.
  using TReaderProc = std::function<void(TReader &)>;
  using TWriterProc = std::function<void(TWriter &)>;
  using TStreamProc = std::function<void(TStream *)>;
  //@}

  // A property stored as values (a list of strings, say). HasData: whether to write it.
  virtual void DefineProperty(std::string_view Name, const TReaderProc &ReadData,
                              const TWriterProc &WriteData, bool HasData) = 0;
  // A property stored as one block of bytes. Reading hands ReadData a stream holding exactly
  // the stored block, at its start (bytes it leaves are ignored); writing with HasData hands
  // WriteData an empty stream and stores what it wrote.
  virtual void DefineBinaryProperty(std::string_view Name, const TStreamProc &ReadData,
                                    const TStreamProc &WriteData, bool HasData) = 0;

  // The component being read or written as a whole.
  TComponent *Root() const { return FRoot; }

protected:
  // The root, as Root() gives it.
  TComponent *FRoot = nullptr;
};

// Reads a description into components.
class KIV_CORE_API TReader : public TFiler {
  KIV_CLASS(TReader, TFiler)

  // The stream holds a binary description, ours or the classic one, or a text one; any but
  // ours is converted first.
  explicit TReader(TStream *Stream);
  ~TReader() override;

  // Reads the description into Root, or, when Root is nil, into a new component of the
  // registered class that the description names (destroyed again if reading fails). An object
  // marked inherited is read into the component of that name if its owner has one already; the
  // components inside an inline object (a frame) are its own. Names are unique among an
  // owner's components; inside an object read generically (KeepUnknown), which may own what it
  // encloses, a name the owner has already makes its component that object's.
  TComponent *ReadRootComponent(TComponent *Root);
  // Keeps in Kept, instead of failing, what the registered classes cannot take (generic.h):
  // objects of classes that are not registered, properties that a class does not publish, and
  // values that belong to the program the description was written for.
  void KeepUnknown(TKeptDescription *Kept) { FKept = Kept; }
  // Makes the objects of the class named Name, which this program does not register, as
  // objects of C: a program's own descendant of a class this one has, read as that class (what
  // C does not publish is kept as for any class).
  void ReadClassAs(std::string Name, TClass C) { FReadAs.emplace_back(std::move(Name), C); }
  // After reading a text description failed: the line of the object or property whose reading
  // failed; 0 for a binary description.
  int FailedLine() const { return FLines.LineAt(FAt); }

  // The type of the next value, not read.
  TValueType NextValue() const;
  // Reads an integer; a value that 32 bits cannot hold fails with EReadError.
  int32_t ReadInteger();
  std::string ReadString(); // its characters, in UTF-8
  // Reads an identifier (an enumeration value, true or false, a name).
  std::string ReadIdent();
  // Reads true or false.
  bool ReadBoolean();
  //@{
  // Reads the start of a list; whether its end is next; reads its end.
  void ReadListBegin();
  bool EndOfList() const;
  void ReadListEnd();
  //@}

  void DefineProperty(std::string_view Name, const TReaderProc &ReadData, const TWriterProc &,
                      bool) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc &ReadData, const TStreamProc &,
                            bool) override;

private:
  struct TFixup {
    TObject *Instance;
    const TPropInfo *Prop;
    TComponent *Component; // for the error message
    TComponent *Owner;     // where its name is looked up first
    TKeptObject *Kept;     // where it is kept when it does not resolve
    size_t At;             // where its property lies in the binary form
    // In the binary form, which lives as long as the reader: its path, the name it refers to,
    // and its value's tokens.
    std::string_view Path, Name, Value;
  };
  void ReadComponent(TComponent *Parent, TComponent *Owner, TKeptObject *ParentKept);
  void ReadProperties(TComponent *Instance, TComponent *Owner);
  void ReadProperty(TComponent *Instance, TComponent *Owner);
  bool ReadPropPath(TComponent *Instance, TComponent *Owner, std::string_view Path,
                    std::string &Missing);
  void ReadPropValue(TObject *Obj, const TPropInfo *P, TComponent *Instance, TComponent *Owner,
                     std::string_view Path);
  TComponent *FindReference(TComponent *Owner, std::string_view Name) const;
  void ResolveFixups();
  void KeepWhatDoesNotComeBack();
  // The value read since Start, kept under Name in the object being read.
  void Keep(std::string_view Name, size_t Start, bool Published);
  void Note(TComponent *Instance, std::string_view Path, std::string_view What);
  void Forget(std::string_view Path); // what was kept of a property given before
  [[noreturn]] static void InvalidValue();

  std::unique_ptr<TMemoryStream> FBuffer;
  TTextLines FLines;   // of a text description
  TOffsetMap FOffsets; // of a classic one: where its tokens lie in it, for messages
  size_t FAt = 0;      // where the object or property being read lies in FBuffer
  std::unique_ptr<TValueReader> FValues;
  std::vector<TFixup> FFixups;
  std::vector<TComponent *> FLoaded;
  std::string_view FPropName; // the defined property being looked for
  bool FPropFound = false;
  int FDepth = 0; // of the component being read, below the root
  TKeptDescription *FKept = nullptr;
  std::unordered_set<std::string> FGenericNames; // FKept->GenericClasses, to look them up
  // The innermost object of a class read generically around the one being read, below its
  // owner: the object that a name its owner has already is taken as belonging to.
  TComponent *FGenericScope = nullptr;
  std::unordered_map<TComponent *, TComponent *> FScopeOf; // of each component read in one
  bool WithinGenericScope(TComponent *C, TComponent *Scope) const;
  std::vector<std::pair<std::string, TClass>> FReadAs;
  TClass ClassNamed(std::string_view Name) const;
  TKeptObject *FKeptObject = nullptr; // the object being read, when keeping
  // When keeping: the published properties set, with the value read for each (both in the
  // binary form).
  struct TApplied {
    TKeptObject *Kept;
    TObject *Obj;
    const TPropInfo *Prop;
    std::string_view Path;
    std::string_view Value;
  };
  std::vector<TApplied> FApplied;
};

// Writes components as a binary description.
class KIV_CORE_API TWriter : public TFiler {
  KIV_CLASS(TWriter, TFiler)

  // Writes binary descriptions; see ObjectBinaryToText for the text form.
  explicit TWriter(TStream *Stream);

  // Writes Root, its properties and the components it owns, in order.
  void WriteRootComponent(TComponent *Root);
  // Writes what a reader read while keeping what it did not know into Kept: the same objects,
  // flags and positions, in the same order, with the kept values.
  void WriteDescription(const TKeptDescription &Kept);

  // Writes a 32-bit integer.
  void WriteInteger(int32_t Value) { FValues.WriteInt(Value); }
  void WriteString(std::string_view Value) { FValues.WriteText(Value); } // UTF-8
  // Writes an identifier.
  void WriteIdent(std::string_view Value) { FValues.WriteIdent(Value); }
  // Writes true or false.
  void WriteBoolean(bool Value) { FValues.WriteBool(Value); }
  //@{
  // Writes the start or the end of a list.
  void WriteListBegin() { FValues.WriteValue(TValueType::vaList); }
  void WriteListEnd() { FValues.WriteValue(TValueType::vaNull); }
  //@}

  void DefineProperty(std::string_view Name, const TReaderProc &, const TWriterProc &WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc &,
                            const TStreamProc &WriteData, bool HasData) override;

private:
  void WriteComponent(TComponent *Instance);
  void WriteKeptObject(const TKeptObject &Kept);
  friend class TReader; // for ValueOf
  // The value tokens that writing P of Obj gives, empty when it is not written; they lie in
  // Scratch, written anew.
  static std::string_view ValueOf(TComponent *Root, TPersistent *Obj, const TPropInfo *P,
                                  TMemoryStream &Scratch);
  void WriteProperties(TPersistent *Obj, const std::string &Prefix);
  void WriteProperty(TPersistent *Obj, const TPropInfo *P, const std::string &Prefix);
  bool WriteKeptValue(const std::string &Name); // a published property's kept value, if any

  TValueWriter FValues;
  std::string FPrefix;
  const TKeptObject *FKeptObject = nullptr; // the object being written, when writing kept values
  std::vector<bool> FKeptWritten;
};

// Reads the description embedded in the program under the instance's class name (resource type
// "FORM"); false when there is none.
KIV_CORE_API bool ReadComponentResource(TComponent *Instance);
// Reads a description from a stream into Instance (or a new registered component when nil).
KIV_CORE_API TComponent *ReadComponent(TStream *Stream, TComponent *Instance);
// Writes Instance as a binary description.
KIV_CORE_API void WriteComponent(TStream *Stream, TComponent *Instance);

} // namespace kiv
