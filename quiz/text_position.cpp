#include "quiz/text_position.h"

#include <algorithm>

namespace cc {

TextPosition TextPositions::at(size_t offset) {
  offset = std::min(offset, text_.size());
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    for (size_t i = 0; i < text_.size(); ++i)
      if (text_[i] == '\n') lineStarts_.push_back(i + 1);
  }
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
  int column = 1;
  for (size_t i = *it; i < offset; ++i)
    if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) ++column;
  return {static_cast<int>(it - lineStarts_.begin()) + 1, column};
}

}  // namespace cc
