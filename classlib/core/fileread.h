// Reading a file that someone named, whole, into memory: a form description, a help file, a
// table. Only a regular file is read, and only up to a size that the caller gives for what the
// file holds, so that a folder, a pipe, a device or a huge file is refused at once, by name,
// instead of being waited on or filling the memory.
#pragma once

#include <cstdint>
#include <string>

#include <kiv/core/export.h>
#include <kiv/core/sysutils.h>

namespace kiv {

// The largest form description read from a file: forms with pictures in them run to a few MiB.
inline constexpr int64_t MaxFormFileSize = int64_t{64} << 20;

// The bytes of the file at FileName, at most MaxSize of them. The file is opened without
// waiting (a named pipe without a writer does not block) and what was opened is what is
// checked. EFOpenError when it cannot be opened, is no regular file ("it is a folder") or is
// larger than MaxSize; EReadError when reading it fails. Each message names FileName once.
KIV_CORE_API std::string ReadFileBytes(const std::string &FileName, int64_t MaxSize);

// A size as people read it: "64 MiB", "12 KiB", "100 bytes" (whole units only).
KIV_CORE_API std::string SizeText(int64_t Bytes);

} // namespace kiv
