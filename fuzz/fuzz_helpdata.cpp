// HelpData blocks: reading into a table of a few names and writing it back.
#include <kiv/core/streams.h>
#include <kiv/help/kivhelpp.h>

using namespace kiv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  TKivHelpText Table;
  for (const char *Name : {"A", "B", "C", "D"}) Table.Add(Name);
  try {
    TCustomMemoryStream In(Data, static_cast<int64_t>(Size));
    Table.ReadHelpData(&In);
  } catch (const Exception &) {}
  TMemoryStream Out;
  Table.WriteHelpData(&Out);
  return 0;
}
