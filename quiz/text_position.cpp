#include "quiz/text_position.h"

#include <algorithm>

namespace cc {

namespace {
bool startsCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
}  // namespace

TextPosition TextPositions::at(size_t offset) {
  offset = std::min(offset, text_.size());
  if (lineStarts_.empty()) {
    lineStarts_.push_back(0);
    blockColumns_.reserve(text_.size() / kBlock + 1);
    int column = 1;
    for (size_t i = 0; i < text_.size(); ++i) {
      if (i % kBlock == 0) blockColumns_.push_back(column);
      if (text_[i] == '\n') {
        lineStarts_.push_back(i + 1);
        column = 1;
      } else if (startsCharacter(text_[i])) {
        ++column;
      }
    }
  }
  const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - 1;
  size_t from = *it;
  int column = 1;
  if (const size_t block = offset / kBlock * kBlock; block > from && block / kBlock < blockColumns_.size()) {
    from = block;
    column = blockColumns_[block / kBlock];
  }
  for (size_t i = from; i < offset; ++i)
    if (startsCharacter(text_[i])) ++column;
  return {static_cast<int>(it - lineStarts_.begin()) + 1, column};
}

}  // namespace cc
