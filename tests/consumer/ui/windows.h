// The program's own window list. The platform layer of the library has a windows.h too; its
// headers must never pick up this one, nor put their HWND where this one's is.
#pragma once
#define CONSUMER_OWN_WINDOWS_H

#include <vector>

using HWND = int; // the program's own window numbers

struct TWindowList {
  std::vector<HWND> Windows;
  void Add(HWND Window) { Windows.push_back(Window); }
};
