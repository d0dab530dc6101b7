// KIVHDEMO: the demonstration program of the popup-help component.
//
//   kivhdemo              the demonstration, on the display
//   kivhdemo --tour DIR   plays the typical help requests without a display and writes a
//                         picture of the screen after each into DIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demostart.h"
#include <kiv/ui/forms.h>
#include "tour.h"
#include <kiv/ui/forms.h>

using namespace kiv;

using namespace kiv;

int main(int argc, char **argv) {
  std::string TourDir;
  if (argc == 3 && std::string(argv[1]) == "--tour") {
    TourDir = argv[2];
    std::error_code Error;
    std::filesystem::create_directories(TourDir, Error);
    // The tour needs no display: it draws on an offscreen screen and saves what it shows.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  } else if (argc != 1) {
    std::fputs("usage: kivhdemo [--tour DIR]\n", stderr);
    return 2;
  }
  StartDemo();
  if (!TourDir.empty()) StartTour(TourDir);
  Application->Run();
  return 0;
}
