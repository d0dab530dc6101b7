// Qt's own counterparts of what the benchmarks measure, behind an interface without Qt types, so
// that the project side of each benchmark stays as free of Qt as the project's own code.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qtside {

struct TFontSpec {
  std::string Face;
  int PixelHeight = 11;
  bool Bold = false;
  bool Italic = false;
};

// QWhatsThis::showText with this text and font at a screen point; returns at once. Painted()
// turns true once Qt's popup has finished a paint; Visible() is false once it is gone.
void ShowWhatsThis(int X, int Y, const std::string &Text, const TFontSpec &Font);
bool WhatsThisPainted();
bool WhatsThisVisible();
// Where Qt's popup is on the screen, while it is up.
void WhatsThisRect(int &X, int &Y, int &W, int &H);

// The X server that Qt speaks to, on its xcb platform: whether there is one, and one pixel of
// its screen as it holds it now, as 0xRRGGBB (a round trip, which also waits for everything the
// program sent before to be done).
bool OnX();
// Watches one screen pixel from a connection and a thread of its own until it shows a colour:
// the moment the server has it, whatever the program's own thread is busy with meanwhile. The
// thread and its connection are made at the first watch and kept; the constructor returns once
// the pixel is being read. Seen() turns true once the colour showed (At: the bench::NowUs()
// reading then).
class TPixelWatch {
public:
  TPixelWatch(int X, int Y, unsigned Colour);
  ~TPixelWatch();
  TPixelWatch(const TPixelWatch &) = delete;
  TPixelWatch &operator=(const TPixelWatch &) = delete;
  bool Seen(double &At) const;
};
// Keys go to the top window at this screen point: it holds the keyboard grab, is Qt's popup, or
// is the focus window.
bool KeysGoToWindowAt(int X, int Y);
unsigned ScreenPixel(int X, int Y);

// The Wayland compositor that Qt speaks to, on its wayland platform: whether there is one, and
// the requests the program has made sent to it now (wl_display_flush), as Qt's event loop
// does before it waits.
bool OnWayland();
void SendWaylandRequests();

// The main demonstration form's controls, built in code with Qt directly (same classes of
// control, geometry, captions, fonts and items), each with its help text as What's This text;
// not shown. Help pairs a control name with its text.
using THelpTexts = std::vector<std::pair<std::string, std::string>>;
void *BuildMainForm(const THelpTexts &Help);
void ShowForm(void *Form);
void FreeForm(void *Form);

} // namespace qtside
