// Binary form descriptions, ours and the classic one: converting to text and reading into
// components must fail cleanly; what converts to text reads back as text that converts to the
// same text again, through either binary form.
#include <cstdlib>
#include <cstring>
#include <memory>

#include <kiv/core/classicform.h>
#include <kiv/core/filer.h>
#include <kiv/core/textform.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

// Reading controls may make fonts and bitmaps; nothing is shown.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return 0;
}

static bool Same(TMemoryStream &A, TMemoryStream &B) {
  return A.Size() == B.Size() &&
         std::memcmp(A.Memory(), B.Memory(), static_cast<size_t>(A.Size())) == 0;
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
      if (!Same(Text2, Text)) std::abort();
      // The classic form holds every value of ours, with its header or without.
      for (bool Header : {true, false}) {
        TMemoryStream Classic, Text3;
        TClassicHeader H;
        try {
          BinaryToClassic(Again.Memory(), static_cast<size_t>(Again.Size()), &Classic,
                          Header ? &H : nullptr);
        } catch (const EWriteError &) {
          continue; // a class name too long for it
        }
        Classic.SetPosition(0);
        ObjectBinaryToText(&Classic, &Text3);
        if (!Same(Text3, Text)) std::abort();
      }
    } catch (const Exception &) {
      std::abort();
    }
  }
  TStreamOriginalFormat Form = TestStreamFormat(Data, Size);
  if (Form != TStreamOriginalFormat::sofBinary && Form != TStreamOriginalFormat::sofClassic)
    return 0;
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    std::unique_ptr<TComponent> Root(ReadComponent(&In, nullptr));
  } catch (const Exception &) {}
  return 0;
}
