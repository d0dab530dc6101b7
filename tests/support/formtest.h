// Form descriptions in tests: conversions between the two forms, reading into new components,
// writing them back, and the message a read fails with.
#pragma once

#include <memory>
#include <string>

#include "kivtest.h"
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>

using namespace kiv;

namespace kivtest {

inline std::string TextToBinary(const std::string &Text) {
  TMemoryStream In, Out;
  Load(In, Text);
  ObjectTextToBinary(&In, &Out);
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

} // namespace kivtest
