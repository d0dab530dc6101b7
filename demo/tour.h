// The tour: plays the typical help requests on the running program and writes a picture of the
// screen after each, for people without a display and for the README.
#pragma once

#include <string>

// Starts the tour once the message loop runs; the program ends when the tour is over.
void StartTour(const std::string &Dir);
// A step could not be played (it says which on standard error): the tour ended there.
bool TourFailed();
