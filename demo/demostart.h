// The demonstration's start-up, one routine for the program, the soak test and the benchmarks.
#pragma once

// Registers the classes and resources that the demonstration's forms are made of.
void RegisterDemo();
// Registers, sets the title and the help file, and creates the three forms, the main form first.
void StartDemo();
