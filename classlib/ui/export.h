// What the class library exports of its controls and forms.
#pragma once

// Built shared, the kivui library hides all but what carries this mark: the classes, functions and
// objects of its installed headers. Classes with virtual functions and exceptions carry it too, so
// that their type information is one across the program's libraries.
#define KIV_UI_API __attribute__((visibility("default")))
