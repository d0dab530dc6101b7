// The program's own forms: a title and the names of its controls, for a settings page.
#pragma once
#define CONSUMER_OWN_FORMS_H

#include <string>
#include <vector>

#include "controls.h"

class TForm {
public:
  std::string Title;
  std::vector<TControl> Controls;
};
