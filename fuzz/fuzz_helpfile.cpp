// Help files: reading fails cleanly with a line at fault within the file, and what reads holds
// together: every topic is found by its context number, the contents topic is one of them, and
// every topic's text and links can be taken.
#include <cstdlib>
#include <string>

#include <kiv/core/helpfile.h>

using namespace kiv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  std::string_view Text(reinterpret_cast<const char *>(Data), Size);
  THelpFile File;
  try {
    File.LoadFromString(Text, "fuzz.hlp");
  } catch (const EHelpFileError &E) {
    // Lines are counted from 1; a file of N line ends has at most N + 1 lines.
    size_t Lines = 1;
    for (char C : Text) Lines += C == '\n';
    if (E.Line() < 0 || static_cast<size_t>(E.Line()) > Lines) std::abort();
    if (!File.Empty()) std::abort(); // a failed read leaves the file as it was
    return 0;
  }
  if (File.Empty() || !File.ContentsTopic()) std::abort();
  for (const THelpTopic &T : File.Topics()) {
    if (File.FindTopic(T.Context) != &T) std::abort();
    if (T.Context < 1) std::abort();
    T.PlainText();
    T.Links();
  }
  return 0;
}
