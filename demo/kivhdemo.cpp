// KIVHDEMO: the demonstration program of the popup-help component.
//
//   kivhdemo              the demonstration, on the display
//   kivhdemo --tour DIR   plays the typical help requests without a display and writes a
//                         picture of the screen after each into DIR; with QT_SCALE_FACTOR set,
//                         the same scene in as many more pixels
//   kivhdemo --help | --version
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "demostart.h"
#include "tour.h"
#include <kiv/ui/forms.h>

using namespace kiv;

using namespace kiv;

namespace {
// The tour's screen is 800 x 800 of the forms' pixels at any scale factor: on a scaled screen
// it has as many more pixels of its own. Qt's offscreen platform takes a screen of another size
// from a file; this writes one where the scale asks for it (an empty path where not).
std::filesystem::path ScaledTourScreen() {
  const char *Env = std::getenv("QT_SCALE_FACTOR");
  const double Scale = Env ? std::strtod(Env, nullptr) : 1;
  if (!(Scale > 0) || Scale == 1) return {};
  const long Side = std::lround(800 * Scale);
  std::error_code Error;
  std::filesystem::path File = std::filesystem::temp_directory_path(Error) /
                               ("kivhdemo-tour-" + std::to_string(getpid()) + ".json");
  std::ofstream Out(File);
  Out << R"({"screens": [{"name": "tour", "x": 0, "y": 0, "width": )" << Side << R"(, "height": )"
      << Side << "}]}\n";
  return Out ? File : std::filesystem::path();
}
} // namespace

int main(int argc, char **argv) {
  std::string TourDir;
  std::filesystem::path TourScreen;
  const std::string Usage = "usage: kivhdemo [--tour DIR]\n"
                            "       kivhdemo --help | --version\n";
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("kivhdemo %s\n", KIV_VERSION);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--help") {
    std::fputs(Usage.c_str(), stdout);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--tour") {
    TourDir = argv[2];
    // The folder is made if its parent is there, as mkdir makes one; a path that names no
    // folder is refused before anything is played.
    std::error_code Error;
    std::filesystem::create_directory(TourDir, Error);
    if (!std::filesystem::is_directory(TourDir)) {
      const std::string Why =
          std::filesystem::exists(TourDir) || !Error ? "not a folder" : Error.message();
      std::fprintf(stderr, "kivhdemo: %s: %s\n", TourDir.c_str(), Why.c_str());
      return 1;
    }
    // The tour needs no display: it draws on an offscreen screen and saves what it shows.
    TourScreen = ScaledTourScreen();
    const std::string Platform =
        TourScreen.empty() ? "offscreen" : "offscreen:configfile=" + TourScreen.string();
    setenv("QT_QPA_PLATFORM", Platform.c_str(), 1);
  } else if (argc != 1) {
    std::fputs(Usage.c_str(), stderr);
    return 2;
  }
  StartDemo();
  // The platform has read the screen's file once the forms are made.
  if (!TourScreen.empty()) {
    std::error_code Error;
    std::filesystem::remove(TourScreen, Error);
  }
  if (!TourDir.empty()) StartTour(TourDir);
  Application->Run();
  return TourFailed() ? 1 : 0;
}
