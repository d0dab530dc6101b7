// Every class that the program's form descriptions may name, registered for the form tool; the
// demonstration's form classes only in a build that has the demonstration.
#pragma once

void RegisterFormClasses();
