// Reading and writing components as form descriptions: the properties a class publishes, the
// properties it defines itself, and its owned components, nested as their parents enclose them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <kiv/core/component.h>
#include <kiv/core/valuestream.h>

namespace kiv {

class TReader;
class TWriter;

class TFiler : public TObject {
  KIV_CLASS(TFiler, TObject)

  using TReaderProc = std::function<void(TReader &)>;
  using TWriterProc = std::function<void(TWriter &)>;
  using TStreamProc = std::function<void(TStream *)>;

  // A property stored as values (a list of strings, say). HasData: whether to write it.
  virtual void DefineProperty(std::string_view Name, const TReaderProc &ReadData,
                              const TWriterProc &WriteData, bool HasData) = 0;
  // A property stored as one block of bytes. Reading hands ReadData a stream holding exactly
  // the stored block, at its start (bytes it leaves are ignored); writing with HasData hands
  // WriteData an empty stream and stores what it wrote.
  virtual void DefineBinaryProperty(std::string_view Name, const TStreamProc &ReadData,
                                    const TStreamProc &WriteData, bool HasData) = 0;

  TComponent *Root() const { return FRoot; }

protected:
  TComponent *FRoot = nullptr;
};

class TReader : public TFiler {
  KIV_CLASS(TReader, TFiler)

  // The stream holds a binary or a text description; a text one is converted first.
  explicit TReader(TStream *Stream);
  ~TReader() override;

  // Reads the description into Root, or, when Root is nil, into a new component of the
  // registered class that the description names (destroyed again if reading fails).
  TComponent *ReadRootComponent(TComponent *Root);

  TValueType NextValue() const;
  int32_t ReadInteger();
  std::string ReadString();
  std::string ReadIdent();
  bool ReadBoolean();
  void ReadListBegin();
  bool EndOfList() const;
  void ReadListEnd();

  void DefineProperty(std::string_view Name, const TReaderProc &ReadData, const TWriterProc &,
                      bool) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc &ReadData, const TStreamProc &,
                            bool) override;

private:
  struct TFixup {
    TObject *Instance;
    const TPropInfo *Prop;
    TComponent *Component; // for the error message
    std::string Path;
    std::string Name;
  };
  void ReadComponent(TComponent *Parent);
  void ReadProperties(TComponent *Instance);
  void ReadProperty(TComponent *Instance);
  void ReadPropPath(TComponent *Instance, const std::string &Path);
  void ReadPropValue(TObject *Obj, const TPropInfo *P, TComponent *Instance,
                     const std::string &Path);
  void ResolveFixups();
  [[noreturn]] static void InvalidValue();

  std::unique_ptr<TMemoryStream> FBuffer;
  std::unique_ptr<TValueReader> FValues;
  std::vector<TFixup> FFixups;
  std::vector<TComponent *> FLoaded;
  std::string_view FPropName; // the defined property being looked for
  bool FPropFound = false;
  int FDepth = 0; // of the component being read, below the root
};

class TWriter : public TFiler {
  KIV_CLASS(TWriter, TFiler)

  // Writes binary descriptions; see ObjectBinaryToText for the text form.
  explicit TWriter(TStream *Stream);

  void WriteRootComponent(TComponent *Root);

  void WriteInteger(int32_t Value) { FValues.WriteInt(Value); }
  void WriteString(std::string_view Value) { FValues.WriteStr(Value); }
  void WriteIdent(std::string_view Value) { FValues.WriteIdent(Value); }
  void WriteBoolean(bool Value) { FValues.WriteBool(Value); }
  void WriteListBegin() { FValues.WriteValue(TValueType::vaList); }
  void WriteListEnd() { FValues.WriteValue(TValueType::vaNull); }

  void DefineProperty(std::string_view Name, const TReaderProc &, const TWriterProc &WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(std::string_view Name, const TStreamProc &,
                            const TStreamProc &WriteData, bool HasData) override;

private:
  void WriteComponent(TComponent *Instance);
  void WriteProperties(TPersistent *Obj, const std::string &Prefix);
  void WriteProperty(TPersistent *Obj, const TPropInfo *P, const std::string &Prefix);

  TValueWriter FValues;
  std::string FPrefix;
};

// Reads the description embedded in the program under the instance's class name (resource type
// "FORM"); false when there is none.
bool ReadComponentResource(TComponent *Instance);
// Reads a description from a stream into Instance (or a new registered component when nil).
TComponent *ReadComponent(TStream *Stream, TComponent *Instance);
// Writes Instance as a binary description.
void WriteComponent(TStream *Stream, TComponent *Instance);

} // namespace kiv
