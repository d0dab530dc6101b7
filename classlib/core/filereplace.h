// Replacing a file's contents so that it is at every moment either what it was or the new bytes:
// a temporary file beside it is written, flushed to the disk and renamed over it. A symbolic
// link stays a link and the file it names is replaced; the file keeps its permissions (a new
// one gets those a new file gets).
#pragma once

#include <string>
#include <string_view>

#include <kiv/core/export.h>
#include <kiv/core/sysutils.h>

namespace kiv {

// What failed, and the system's reason (errno): the message says both, naming Path (or, for
// the temporary file, where it was to be made).
class KIV_CORE_API EReplaceFile : public EWriteError {
public:
  // The step that failed: making the temporary file, writing and flushing it, or renaming it.
  enum class TStep { MakeTemporary, Write, Replace };
  // The failure of Step with the system's Error for Path.
  EReplaceFile(TStep Step, int Error, const std::string &Path);
  // The step that failed.
  TStep Step() const { return FStep; }
  // The system's reason (errno).
  int Error() const { return FError; }

private:
  TStep FStep;
  int FError;
};

// Replaces the contents of the file at Path with Bytes, or makes it; EReplaceFile when that
// fails, with the file as it was.
KIV_CORE_API void ReplaceFile(const std::string &Path, std::string_view Bytes);

} // namespace kiv
