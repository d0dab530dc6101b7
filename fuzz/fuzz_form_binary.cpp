// Binary form descriptions: converting to text and reading into components must fail cleanly;
// what converts to text reads back as text that converts to the same text again.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

// Reading controls may make fonts and bitmaps; nothing is shown.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  static bool Registered = (RegisterKivHelpClasses(), true);
  (void)Registered;
  TMemoryStream Text;
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    ObjectBinaryToText(&In, &Text);
  } catch (const Exception &) {
    Text.Clear();
  }
  // The text form of any binary form is one the parser takes, and writes again as it was.
  if (Text.Size() > 0) {
    try {
      Text.SetPosition(0);
      TMemoryStream Again, Text2;
      ObjectTextToBinary(&Text, &Again);
      Again.SetPosition(0);
      ObjectBinaryToText(&Again, &Text2);
      if (Text2.Size() != Text.Size() ||
          std::memcmp(Text2.Memory(), Text.Memory(), static_cast<size_t>(Text.Size())) != 0)
        std::abort();
    } catch (const Exception &) {
      std::abort();
    }
  }
  if (TestStreamFormat(Data, Size) != TStreamOriginalFormat::sofBinary) return 0;
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    std::unique_ptr<TComponent> Root(ReadComponent(&In, nullptr));
  } catch (const Exception &) {}
  return 0;
}
