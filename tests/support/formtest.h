// Form descriptions in tests: conversions between the forms, reading into new components,
// writing them back, and the message a read fails with.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kivtest.h"
#include <kiv/core/classicform.h>
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/core/valuestream.h>

using namespace kiv;

namespace kivtest {

inline std::string TextToBinary(const std::string &Text) {
  TMemoryStream In, Out;
  Load(In, Text);
  ObjectTextToBinary(&In, &Out);
  return Contents(Out);
}

// Our binary form's description in the classic form, behind the resource header the classic
// writer puts (its name the root's class name upper-cased) when Header.
inline std::string BinaryToClassic(const std::string &Binary, bool Header = true) {
  TMemoryStream Out;
  TClassicHeader H;
  kiv::BinaryToClassic(reinterpret_cast<const uint8_t *>(Binary.data()), Binary.size(), &Out,
                       Header ? &H : nullptr);
  return Contents(Out);
}

inline std::string BinaryToText(const std::string &Binary) {
  TMemoryStream In, Out;
  Load(In, Binary);
  ObjectBinaryToText(&In, &Out);
  return Contents(Out);
}

// Reads a description (either format) into a new component of the class it names.
inline std::unique_ptr<TComponent> ReadDescription(const std::string &Bytes) {
  TMemoryStream In;
  Load(In, Bytes);
  return std::unique_ptr<TComponent>(ReadComponent(&In, nullptr));
}

inline std::string WriteDescription(TComponent *Root) {
  TMemoryStream Out;
  WriteComponent(&Out, Root);
  return Contents(Out);
}

inline std::string ReadError(const std::string &Bytes) {
  return ErrorOf<Exception>([&] { ReadDescription(Bytes); });
}

// A binary description as one line per object and per property, each naming the objects it lies
// in: "Form1/Panel1/Button1.Caption = <the value's tokens in hex>". Two descriptions hold the same
// values, in the same order, when their lines are equal, however their text forms were wrapped.
inline std::vector<std::string> DescriptionValues(const std::string &Binary) {
  TValueReader R(reinterpret_cast<const uint8_t *>(Binary.data()), Binary.size());
  std::vector<std::string> Lines;
  R.ReadSignature();
  auto Object = [&](auto &Self, const std::string &Outer) -> void {
    int32_t Position;
    uint8_t Flags = R.ReadObjectPrefix(Position);
    std::string Class(R.ReadShortStr()), Name(R.ReadShortStr());
    std::string Path = Outer + (Outer.empty() ? "" : "/") + Name + ":" + Class;
    Lines.push_back(Path + " flags " + std::to_string(Flags) + " position " +
                    std::to_string(Position));
    while (!R.NextIsEnd()) {
      std::string Prop(R.ReadShortStr());
      size_t Start = R.Position();
      R.SkipValue();
      Lines.push_back(Path + "." + Prop + " = " +
                      ToHex(Binary.substr(Start, R.Position() - Start)));
    }
    R.ReadEnd();
    while (!R.NextIsEnd()) Self(Self, Path);
    R.ReadEnd();
  };
  Object(Object, "");
  return Lines;
}

} // namespace kivtest
