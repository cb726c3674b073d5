#pragma once
// OrvShareByMail: a placeholder a screen may carry; it only holds the notice the
// content editor shows, and does nothing in the game. Main thread only.

#include <string>

#include "engine/engine.h"

namespace cc {

class OrvShareByMail : public Component {
 public:
  std::string Warning =
      "Sharing by EMail is only available on PC, Mac, & Linux Standalone. Please switch to one of these platforms";
  static void describe(Describe<OrvShareByMail>& d) {
    d.name("OrvShareByMail").field("Warning", &OrvShareByMail::Warning);
  }
};

}  // namespace cc
