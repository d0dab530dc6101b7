// Start-up and memory: the demonstration's start to the first paint of its main form against a
// plain Qt program showing the same controls, each started afresh many times, alternating; and
// the peak resident memory of both at that point. Both programs lie beside this one.
//
//   bench_startup [RUNS]     (default 40 of each)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "benchutil.h"

extern char **environ;

namespace {
struct TRun {
  // From just before the program is spawned to the first paint that it reports.
  double Ms = 0;
  double RssKiB = 0;
};

// This clock is common to all processes on the machine, so a child's reading can be set against
// one taken here, provided that the child reads the same clock.
long long MonotonicNs() {
  timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<long long>(T.tv_sec) * 1000000000LL + T.tv_nsec;
}

std::string Beside(const char *Name) {
  char Self[PATH_MAX];
  // readlink adds no terminating zero, so one byte is kept free for it.
  ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
  if (N <= 0) return Name;
  Self[N] = 0;
  std::string Dir(Self);
  // The part up to and including the last slash is kept: /tmp/b/bench_startup gives /tmp/b/ and
  // then Name.
  return Dir.substr(0, Dir.rfind('/') + 1) + Name;
}

TRun RunOnce(const std::string &Program) {
  int Out[2];
  if (pipe(Out) != 0) std::exit(1);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  // The child's standard output becomes the pipe's write end; its copy of the read end is closed.
  posix_spawn_file_actions_adddup2(&Actions, Out[1], 1);
  posix_spawn_file_actions_addclose(&Actions, Out[0]);
  char *Argv[] = {const_cast<char *>(Program.c_str()), nullptr};
  // Taken before the spawn, so that creating and loading the process count as start-up time.
  long long Start = MonotonicNs();
  pid_t Pid;
  if (posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv, environ) != 0) {
    std::fprintf(stderr, "bench_startup: cannot start %s\n", Program.c_str());
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&Actions);
  // While this process still held the write end, the read loop would never see the end of the
  // output.
  close(Out[1]);
  std::string Text;
  char Buf[512];
  // The output is drained before waitpid: a child blocked on a full pipe would never exit.
  for (ssize_t N; (N = read(Out[0], Buf, sizeof Buf)) > 0;)
    Text.append(Buf, static_cast<size_t>(N));
  close(Out[0]);
  int Status = 0;
  waitpid(Pid, &Status, 0);
  TRun R;
  const char *P = std::strstr(Text.c_str(), "first_paint_ns: ");
  const char *M = std::strstr(Text.c_str(), "peak_rss_kib: ");
  if (!P || !M) {
    std::fprintf(stderr, "bench_startup: %s did not report: %s\n", Program.c_str(), Text.c_str());
    std::exit(1);
  }
  // 16 and 14 are the lengths of the two labels, so the numbers start right behind them. A
  // difference of 250000000 ns gives 250 ms.
  R.Ms = static_cast<double>(std::atoll(P + 16) - Start) / 1e6;
  R.RssKiB = std::atof(M + 14);
  return R;
}
} // namespace

int main(int argc, char **argv) {
  int Runs = argc > 1 ? std::atoi(argv[1]) : 40;
  // Inherited by both programs through environ; the offscreen platform needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::string Kiv = Beside("bench_kivstart"), Qt = Beside("bench_qtplain");
  std::vector<double> KivMs, QtMs, KivRss, QtRss;
  for (int I = 0; I < 3; ++I) RunOnce(Kiv), RunOnce(Qt); // warm the file cache
  for (int I = 0; I < Runs; ++I) {
    // Even rounds start the Qt program first and odd rounds the other, so that neither always
    // profits from running second. K and Q then undo the swap.
    TRun A = (I % 2) ? RunOnce(Kiv) : RunOnce(Qt);
    TRun B = (I % 2) ? RunOnce(Qt) : RunOnce(Kiv);
    const TRun &K = (I % 2) ? A : B, &Q = (I % 2) ? B : A;
    KivMs.push_back(K.Ms), KivRss.push_back(K.RssKiB);
    QtMs.push_back(Q.Ms), QtRss.push_back(Q.RssKiB);
  }
  const double KM = bench::Median(KivMs), QM = bench::Median(QtMs);
  const double KR = bench::Median(KivRss), QR = bench::Median(QtRss);
  bench::Figure("startup_runs", Runs, "%.0f");
  bench::Figure("startup_kivhdemo_ms", KM, "%.2f");
  bench::Figure("startup_qtplain_ms", QM, "%.2f");
  // Below 1 the demonstration is the faster one: 50 ms against 100 ms gives 0.5.
  bench::Figure("startup_vs_qt", KM / QM);
  bench::Figure("rss_kivhdemo_kib", KR, "%.0f");
  bench::Figure("rss_qtplain_kib", QR, "%.0f");
  bench::Figure("rss_vs_qt", KR / QR);
  return 0;
}
