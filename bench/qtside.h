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

// The main demonstration form's controls, built in code with Qt directly (same classes of
// control, geometry, captions, fonts and items), each with its help text as What's This text;
// not shown. Help pairs a control name with its text.
using THelpTexts = std::vector<std::pair<std::string, std::string>>;
void *BuildMainForm(const THelpTexts &Help);
void ShowForm(void *Form);
void FreeForm(void *Form);

} // namespace qtside
