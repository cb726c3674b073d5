#include "platform/identity/account_prompt.h"

namespace cc {

std::string cleanDisplayName(const std::string& typed) {
  std::string out;
  bool blank = false;
  for (char ch : typed) {
    auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7f) continue;  // control characters (bytes of UTF-8 sequences are >= 0x80)
    if (ch == ' ') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += ch;
  }
  return out;
}

}  // namespace cc
