// Every class that the program's form descriptions may name, registered for the form tool.
#pragma once

void RegisterFormClasses();
