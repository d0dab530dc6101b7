/*
 * Puts new contents in place of a file through a temporary one, reporting a failed step as an
 * exception. ReplaceFile first has FinalTarget follow symbolic links, then works on that target,
 * while messages keep the path the caller gave. Until the final rename the target is only
 * examined, so an earlier failure needs just the temporary file removed.
 */
#include <kiv/core/filereplace.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {
std::string Describe(EReplaceFile::TStep Step, int Error, const std::string &Path) {
  const char *Reason = std::strerror(Error);
  switch (Step) {
  case EReplaceFile::TStep::MakeTemporary:
    return Format("Cannot create a temporary file beside it: %s", {Reason});
  case EReplaceFile::TStep::Write: return Format("Cannot write %s: %s", {Path, Reason});
  case EReplaceFile::TStep::Replace: return Format("Cannot replace %s: %s", {Path, Reason});
  }
  return Reason;
}

// The file a path names at the end of its symbolic links; the path itself for a file yet to be
// made, or a link that names none.
std::string FinalTarget(const std::string &Path) {
  std::string Target = Path;
  // The bound ends the walk when links form a circle.
  for (int Hops = 0; Hops < 40; ++Hops) {
    struct stat St;
    if (::lstat(Target.c_str(), &St) != 0 || !S_ISLNK(St.st_mode)) return Target;
    std::string Link(PATH_MAX, '\0');
    const ssize_t N = ::readlink(Target.c_str(), Link.data(), Link.size());
    if (N <= 0) return Target;
    Link.resize(static_cast<size_t>(N));
    const size_t Slash = Target.rfind('/');
    // A relative link counts from the folder holding it: "/a/b" linking to "c/d" gives "/a/c/d".
    Target = Link.front() == '/' || Slash == std::string::npos ? Link
                                                               : Target.substr(0, Slash + 1) + Link;
  }
  return Target;
}
} // namespace

EReplaceFile::EReplaceFile(TStep Step, int Error, const std::string &Path)
    : EWriteError(Describe(Step, Error, Path)), FStep(Step), FError(Error) {}

void ReplaceFile(const std::string &Path, std::string_view Bytes) {
  using TStep = EReplaceFile::TStep;
  const std::string Target = FinalTarget(Path);
  const size_t Slash = Target.rfind('/');
  const std::string Dir = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
  // The same folder keeps both names on one file system, which rename needs. For "/a/b" the
  // template is "/a/.b.kiv-XXXXXX", and mkstemp fills in the X's in place.
  std::string Temp = Dir + "." + Base + ".kiv-XXXXXX";
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) throw EReplaceFile(TStep::MakeTemporary, errno, Path);
  // Error is taken by value, since close and unlink may change errno. Open is false once close was
  // called, so the descriptor is not closed twice.
  auto Fail = [&](TStep Step, int Error, bool Open) {
    if (Open) ::close(Fd);
    ::unlink(Temp.c_str());
    throw EReplaceFile(Step, Error, Path);
  };
  mode_t Mode;
  if (struct stat St; ::stat(Target.c_str(), &St) == 0) {
    Mode = St.st_mode & 07777;
  } else {
    // The mask can be read only by setting it, hence the second call; a mask of 022 gives 0644.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    Mode = 0666 & ~Mask;
  }
  if (::fchmod(Fd, Mode) != 0) Fail(TStep::Write, errno, true);
  for (size_t Done = 0; Done < Bytes.size();) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it is reported as a full disk.
    if (N <= 0) Fail(TStep::Write, N < 0 ? errno : ENOSPC, true);
    Done += static_cast<size_t>(N);
  }
  if (::fsync(Fd) != 0) Fail(TStep::Write, errno, true);
  if (::close(Fd) != 0) Fail(TStep::Write, errno, false);
  if (::rename(Temp.c_str(), Target.c_str()) != 0) Fail(TStep::Replace, errno, false);
}

} // namespace kiv
