#include <kiv/core/fileread.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {
// What a file that is not a regular one is, for the message that refuses it.
const char *KindOf(mode_t Mode) {
  if (S_ISDIR(Mode)) return "it is a folder";
  if (S_ISFIFO(Mode)) return "it is a named pipe (FIFO)";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "it is a device";
  if (S_ISSOCK(Mode)) return "it is a socket";
  return "it is not a regular file";
}

[[noreturn]] void Refuse(const std::string &FileName, const std::string &Why) {
  throw EFOpenError(Format("Cannot open file \"%s\": %s", {FileName, Why}));
}

class TFd {
public:
  explicit TFd(int Fd) : FFd(Fd) {}
  ~TFd() {
    if (FFd >= 0) ::close(FFd);
  }
  TFd(const TFd &) = delete;
  TFd &operator=(const TFd &) = delete;
  int Get() const { return FFd; }

private:
  int FFd;
};
} // namespace

std::string SizeText(int64_t Bytes) {
  if (Bytes != 0 && Bytes % (int64_t{1} << 20) == 0) return std::to_string(Bytes >> 20) + " MiB";
  if (Bytes != 0 && Bytes % 1024 == 0) return std::to_string(Bytes >> 10) + " KiB";
  return std::to_string(Bytes) + (Bytes == 1 ? " byte" : " bytes");
}

std::string ReadFileBytes(const std::string &FileName, int64_t MaxSize) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer, before it can be refused; a
  // terminal named by mistake must not become the program's own.
  TFd Fd(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  struct stat St;
  if (Fd.Get() < 0) {
    const int Error = errno;
    // A socket (or a device without its driver) cannot be opened at all: what it is says more
    // than the system's "No such device or address".
    if (Error == ENXIO && ::stat(FileName.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
      Refuse(FileName, KindOf(St.st_mode));
    Refuse(FileName, std::strerror(Error));
  }
  if (::fstat(Fd.Get(), &St) != 0) Refuse(FileName, std::strerror(errno));
  if (!S_ISREG(St.st_mode)) Refuse(FileName, KindOf(St.st_mode));
  const std::string TooLarge = "it is larger than " + SizeText(MaxSize);
  if (St.st_size > MaxSize) Refuse(FileName, TooLarge);
  // Read to the end, not to the size seen: the file may grow or shrink meanwhile. One byte over
  // the size it had shows its end in the same read; one over the limit shows that it grew past.
  std::string Bytes;
  const int64_t Expected = std::min<int64_t>(St.st_size, MaxSize);
  CheckedAlloc([&] { Bytes.resize(static_cast<size_t>(Expected) + 1); });
  size_t Have = 0;
  for (;;) {
    if (Have == Bytes.size()) {
      if (static_cast<int64_t>(Have) > MaxSize) Refuse(FileName, TooLarge);
      const auto Grown = std::min<int64_t>(MaxSize + 1, std::max<int64_t>(Have * 2, 65536));
      CheckedAlloc([&] { Bytes.resize(static_cast<size_t>(Grown)); });
    }
    const ssize_t N = ::read(Fd.Get(), Bytes.data() + Have, Bytes.size() - Have);
    if (N < 0 && errno == EINTR) continue;
    if (N < 0)
      throw EReadError(Format("Cannot read file \"%s\": %s", {FileName, std::strerror(errno)}));
    if (N == 0) break;
    Have += static_cast<size_t>(N);
  }
  Bytes.resize(Have);
  return Bytes;
}

} // namespace kiv
