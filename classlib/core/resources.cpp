/*
 * Keeps one process-wide table of byte blocks, searched linearly by type and name; entries hold
 * views of the caller's bytes, not copies.
 */
#include <kiv/core/resources.h>

#include <string>
#include <vector>

#include <kiv/core/sysutils.h>

namespace kiv {

namespace {
struct TResource {
  std::string Type;
  std::string Name;
  std::span<const uint8_t> Data;
};
// Being a local static, the table is built on first use, so static initializers elsewhere can
// register in any order.
std::vector<TResource> &Table() {
  static std::vector<TResource> Resources;
  return Resources;
}
} // namespace

void RegisterResource(std::string_view Type, std::string_view Name, const void *Data, size_t Size) {
  std::span<const uint8_t> Bytes(static_cast<const uint8_t *>(Data), Size);
  for (TResource &R : Table())
    if (SameText(R.Type, Type) && SameText(R.Name, Name)) {
      // Registering a pair again replaces its data, so a pair has one entry.
      R.Data = Bytes;
      return;
    }
  Table().push_back({std::string(Type), std::string(Name), Bytes});
}

bool FindResource(std::string_view Type, std::string_view Name, std::span<const uint8_t> &Data) {
  for (const TResource &R : Table())
    if (SameText(R.Type, Type) && SameText(R.Name, Name)) {
      Data = R.Data;
      return true;
    }
  return false;
}

} // namespace kiv
