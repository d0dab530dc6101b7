// What the popup-help component exports.
#pragma once

// Built shared, the kivhelp library hides all but what carries this mark: the classes, functions
// and objects of its installed headers. Classes with virtual functions and exceptions carry it too,
// so that their type information is one across the program's libraries.
#define KIV_HELP_API __attribute__((visibility("default")))
