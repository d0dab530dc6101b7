// The program's own controls: plain records, named as the library's controls are.
#pragma once
#define CONSUMER_OWN_CONTROLS_H

#include <string>

class TControl {
public:
  std::string Name;
};
