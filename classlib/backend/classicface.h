// The stand-in for the classic dialog face "MS Sans Serif": the free bitmap face of that name
// (Debian's fonts-wine), taken from its file and registered with Qt by the program itself, one
// font per strike and weight, so that every form's text has the widths and line heights it was
// designed for, whatever the user's fontconfig offers.
#pragma once

#include <QString>

#include <optional>

namespace kiv {

namespace backend {

// The family to draw the classic face with at a character height of Height pixels (a font
// height of -Height), regular or bold alike: there when the face's file was found, it has a
// strike of that height, and the screens draw one pixel per pixel. A bitmap face does not
// scale: at any other size or scale the caller keeps a scalable face.
// The file, ms_sans_serif.ttf, is looked for in the folder that KIV_FONT_DIR names when that is
// set (set but empty: nowhere), else in share/kivhelp/fonts beside the program, then in
// /usr/share/wine/fonts.
std::optional<QString> ClassicFamily(int Height);
// Whether Family is one that ClassicFamily gives: faces without an italic.
bool IsClassicFamily(const QString &Family);

} // namespace backend

} // namespace kiv
