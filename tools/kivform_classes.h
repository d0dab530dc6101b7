// The classes the form tool knows: the class library's and the popup-help component's. Any
// other class that a description names is read generically.
#pragma once

void RegisterFormClasses();
