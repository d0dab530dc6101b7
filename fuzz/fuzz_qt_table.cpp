// The help tables a plain Qt program loads (a form description or the form tool's JSON): every
// input either gives entries or is refused with a reason, and a refusal changes nothing.
#include <cstdlib>

#include <kiv/qtface/helpsources.h>

using namespace kiv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const QByteArray Bytes(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
  QHash<QString, THelpSources::TSource> Out;
  Out[QStringLiteral("kept")] = {QStringLiteral("as it was"), 1};
  QString Error;
  if (ReadHelpTable(Bytes, Out, &Error)) {
    if (!Error.isEmpty()) std::abort();
    for (auto I = Out.begin(); I != Out.end(); ++I)
      if (I.key().isEmpty() && I.value().Text.isNull()) std::abort();
  } else {
    if (Error.isEmpty() || Out.size() != 1 || Out.value(QStringLiteral("kept")).ContextId != 1)
      std::abort();
  }
  return 0;
}
