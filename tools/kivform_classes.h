// The classes the form tool knows: the class library's and the popup-help component's. Any
// other class that a description names is read generically.
#pragma once

#include <memory>

#include <kiv/core/component.h>
#include <kiv/core/generic.h>
#include <kiv/core/streams.h>

void RegisterFormClasses();

namespace kiv {
class TFormHelpTables;
}

// Reads a description from Stream, keeping in Kept what no class of the tool takes; a failure
// of a text description says its line. With Tables (the description's), the tables' classes
// that the tool lacks are read as the help component.
std::unique_ptr<kiv::TComponent> ReadKeepingUnknown(kiv::TStream *Stream,
                                                    kiv::TKeptDescription &Kept,
                                                    const kiv::TFormHelpTables *Tables = nullptr);
