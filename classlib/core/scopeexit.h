// Runs a cleanup when the scope ends, however it ends (a return, an exception).
#pragma once

#include <utility>

namespace kiv {

// Runs a cleanup when the scope ends, unless released.
template <class F> class TScopeExit {
public:
  // Fn runs at the end of the scope.
  explicit TScopeExit(F Fn) : FFn(std::move(Fn)) {}
  TScopeExit(const TScopeExit &) = delete;
  TScopeExit &operator=(const TScopeExit &) = delete;
  ~TScopeExit() {
    if (FActive) FFn();
  }
  // The cleanup is no longer needed.
  void Release() { FActive = false; }

private:
  F FFn;
  bool FActive = true;
};

} // namespace kiv
