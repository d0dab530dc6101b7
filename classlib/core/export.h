// What the class library's core exports.
#pragma once

// Built shared, the kivcore library hides all but what carries this mark: the classes, functions
// and objects of its installed headers. Classes with virtual functions and exceptions carry it too,
// so that their type information is one across the program's libraries.
#define KIV_CORE_API __attribute__((visibility("default")))
