// Resources built into the program (form descriptions, bitmaps, cursors, the help file), found
// by type and name as the platform's resources were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <kiv/core/export.h>

namespace kiv {

// Data must stay valid for the program's life (it is the program's own static data).
KIV_CORE_API void RegisterResource(std::string_view Type, std::string_view Name, const void *Data,
                                   size_t Size);
// Names compare without regard to letter case.
KIV_CORE_API bool FindResource(std::string_view Type, std::string_view Name,
                               std::span<const uint8_t> &Data);

} // namespace kiv
