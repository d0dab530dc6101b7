// What the library of help tables in files exports.
#pragma once

// Built shared, the kivhelpfiles library hides all but what carries this mark: the classes,
// functions and objects of its installed headers. Classes with virtual functions and exceptions
// carry it too, so that their type information is one across the program's libraries.
#define KIV_HELPFILES_API __attribute__((visibility("default")))
