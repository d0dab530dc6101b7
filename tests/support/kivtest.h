// Small helpers shared by the class library's and the component's tests: bytes written as hex,
// the message of an expected error, and a stream that moves only a few bytes per call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <kiv/core/streams.h>
#include <kiv/core/sysutils.h>

using namespace kiv;

namespace kivtest {

// "02 00 01" -> the three bytes; blanks are ignored.
inline std::string FromHex(std::string_view Hex) {
  std::string Bytes;
  int High = -1;
  for (char C : Hex) {
    if (C == ' ' || C == '\n') continue;
    int D = C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10;
    if (High < 0)
      High = D;
    else
      Bytes += static_cast<char>(High << 4 | D), High = -1;
  }
  return Bytes;
}

inline std::string ToHex(std::string_view Bytes) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Hex;
  for (unsigned char C : Bytes) {
    if (!Hex.empty()) Hex += ' ';
    Hex += Digits[C >> 4];
    Hex += Digits[C & 15];
  }
  return Hex;
}

// The message of the error of class E that Fn raises; "no error" when it raises none, and a
// description of the error when it is of another class.
template <class E, class F> std::string ErrorOf(F &&Fn) {
  try {
    Fn();
  } catch (const Exception &Err) {
    if constexpr (std::is_same_v<E, Exception>)
      return Err.Message();
    else if (dynamic_cast<const E *>(&Err))
      return Err.Message();
    return "another error: " + Err.Message();
  }
  return "no error";
}

inline std::string Contents(TCustomMemoryStream &S) {
  return {reinterpret_cast<const char *>(S.Memory()), static_cast<size_t>(S.Size())};
}

inline void Load(TMemoryStream &S, std::string_view Bytes) {
  S.Clear();
  S.WriteBuffer(Bytes.data(), static_cast<int32_t>(Bytes.size()));
  S.SetPosition(0);
}

// Hands out one, two, three, one, ... bytes per Read and takes as few per Write, so that
// whoever uses it must not take a short transfer for the end of the data. Write accepts bytes
// only up to Capacity in all.
class TTrickleStream : public TStream {
public:
  explicit TTrickleStream(std::string Data = {},
                          size_t Capacity = std::numeric_limits<size_t>::max())
      : FData(std::move(Data)), FCapacity(Capacity) {}

  int32_t Read(void *Buffer, int32_t Count) override {
    size_t N = std::min({static_cast<size_t>(std::max(Count, 0)), Step(), FData.size() - FPos});
    std::memcpy(Buffer, FData.data() + FPos, N);
    FPos += N;
    return static_cast<int32_t>(N);
  }
  int32_t Write(const void *Buffer, int32_t Count) override {
    size_t Room = FCapacity > FPos ? FCapacity - FPos : 0;
    size_t N = std::min({static_cast<size_t>(std::max(Count, 0)), Step(), Room});
    if (FData.size() < FPos + N) FData.resize(FPos + N);
    std::memcpy(FData.data() + FPos, Buffer, N);
    FPos += N;
    return static_cast<int32_t>(N);
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                   : Origin == TSeekOrigin::soCurrent ? static_cast<int64_t>(FPos)
                                                      : static_cast<int64_t>(FData.size());
    FPos = static_cast<size_t>(
        std::clamp<int64_t>(Base + Offset, 0, static_cast<int64_t>(FData.size())));
    return static_cast<int64_t>(FPos);
  }
  const std::string &Data() const { return FData; }
  int Calls() const { return FCalls; }

private:
  size_t Step() { return static_cast<size_t>(FCalls++ % 3 + 1); }
  std::string FData;
  size_t FCapacity;
  size_t FPos = 0;
  int FCalls = 0;
};

} // namespace kivtest
