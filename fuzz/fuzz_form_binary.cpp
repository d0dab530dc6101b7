// Binary form descriptions: converting to text and reading into components must fail cleanly.
#include <memory>

#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static bool Registered = (RegisterKivHelpClasses(), true);
  (void)Registered;
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    TMemoryStream Text;
    ObjectBinaryToText(&In, &Text);
  } catch (const Exception &) {}
  if (TestStreamFormat(Data, Size) != TStreamOriginalFormat::sofBinary) return 0;
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    std::unique_ptr<TComponent> Root(ReadComponent(&In, nullptr));
  } catch (const Exception &) {}
  return 0;
}
