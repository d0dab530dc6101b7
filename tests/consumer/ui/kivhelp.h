// The program's own help texts, under the name of the library's component header.
#pragma once
#define CONSUMER_OWN_KIVHELP_H

struct THelpEntry {
  const char *Topic;
  const char *Text;
};

inline constexpr THelpEntry HelpEntries[] = {{"Button1", "Presses the button."}};
