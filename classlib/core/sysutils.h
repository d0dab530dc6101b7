// Exceptions of the class library and the small string helpers they need.
#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include <kiv/core/export.h>

namespace kiv {

// Root of the class library's exceptions; Message() is what the user is told.
class KIV_CORE_API Exception : public std::exception {
public:
  // An error with the message Msg.
  explicit Exception(std::string Msg) : FMessage(std::move(Msg)) {}
  //@{
  // The message.
  const std::string &Message() const { return FMessage; }
  const char *what() const noexcept override { return FMessage.c_str(); }
  //@}

private:
  std::string FMessage;
};

// The heap is exhausted.
class KIV_CORE_API EOutOfMemory : public Exception {
public:
  EOutOfMemory() : Exception("Out of memory") {}
};
// A value that cannot be converted (a number, a code page's text).
class KIV_CORE_API EConvertError : public Exception {
  using Exception::Exception;
};
// `As` of an object of another class.
class KIV_CORE_API EInvalidCast : public Exception {
public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};
// A list index out of bounds.
class KIV_CORE_API EListError : public Exception {
  using Exception::Exception;
};
// A stream that cannot be read, written or sought.
class KIV_CORE_API EStreamError : public Exception {
  using Exception::Exception;
};
// A file that cannot be made.
class KIV_CORE_API EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};
// A file that cannot be opened.
class KIV_CORE_API EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
// A description that cannot be read or written.
class KIV_CORE_API EFilerError : public EStreamError {
  using EStreamError::EStreamError;
};
// A description or stream that cannot be read.
class KIV_CORE_API EReadError : public EFilerError {
  using EFilerError::EFilerError;
};
// A description or stream that cannot be written.
class KIV_CORE_API EWriteError : public EFilerError {
  using EFilerError::EFilerError;
};
// A description that names a class that is not registered.
class KIV_CORE_API EClassNotFound : public EFilerError {
  using EFilerError::EFilerError;
};
// A component name that is not valid or not unique.
class KIV_CORE_API EComponentError : public Exception {
  using Exception::Exception;
};
// An operation that a control's state does not allow (focusing a hidden control, making a
// window without a parent).
class KIV_CORE_API EInvalidOperation : public Exception {
  using Exception::Exception;
};
// A resource that the program does not have (a bitmap, a form's description).
class KIV_CORE_API EResNotFound : public Exception {
  using Exception::Exception;
};

// The class library's messages, in one place.
namespace SysMsg {
//@{
// The messages' texts.
inline constexpr const char *ListIndexError = "List index out of bounds";
inline constexpr const char *ReadError = "Stream read error";
inline constexpr const char *WriteError = "Stream write error";
inline constexpr const char *AssignError = "Cannot assign a %s to a %s";
inline constexpr const char *DuplicateName = "A component named %s already exists";
inline constexpr const char *InvalidName = "'%s' is not a valid component name";
inline constexpr const char *CannotFocus = "Cannot focus a disabled or invisible window";
inline constexpr const char *PropertyError = "Error reading %s.%s: %s";
//@}
} // namespace SysMsg

// printf-like formatting limited to %s (each argument is text) and %d-free use: the class
// library's messages only take names.
KIV_CORE_API std::string Format(std::string_view Pattern,
                                std::initializer_list<std::string_view> Args);

// Case-insensitive (ASCII) comparison, as component names are compared.
KIV_CORE_API bool SameText(std::string_view A, std::string_view B);

// Runs an allocation and turns an exhausted heap into the class library's error.
template <class F> auto CheckedAlloc(F &&Fn) -> decltype(Fn()) {
  try {
    return Fn();
  } catch (const std::bad_alloc &) {
    throw EOutOfMemory();
  }
}

} // namespace kiv
