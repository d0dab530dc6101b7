// Small helpers that the benchmark programs share: clocks, medians, peak memory and the
// demonstration's start-up.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

inline double NowUs() {
  using namespace std::chrono;
  return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  size_t N = V.size();
  return N % 2 ? V[N / 2] : (V[N / 2 - 1] + V[N / 2]) / 2;
}

// Peak resident memory of this process so far, in KiB (VmHWM).
inline long PeakRssKiB() {
  std::ifstream In("/proc/self/status");
  std::string Line;
  while (std::getline(In, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::atol(Line.c_str() + 6);
  return 0;
}

// One figure, as scripts/bench collects them.
inline void Figure(const char *Name, double Value, const char *Format = "%.3f") {
  std::printf("%s: ", Name);
  std::printf(Format, Value);
  std::printf("\n");
  std::fflush(stdout);
}

} // namespace bench
