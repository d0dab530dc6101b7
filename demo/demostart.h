// The demonstration's start-up, one routine for the program, the soak test and the benchmarks.
#pragma once

// The classes and resources that the demonstration's forms need: the class library's and the
// component's classes, the form classes, the descriptions, glyph and icon.
void RegisterDemo();
// Registers, sets the title and help file and creates the three forms, main form first.
void StartDemo();
