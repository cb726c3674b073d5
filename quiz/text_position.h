#pragma once
// Line and column of a byte offset in a text, for messages about files.
// Internal to the question-file reader and its tools.

#include <cstddef>
#include <string_view>
#include <vector>

namespace cc {

struct TextPosition {
  int line = 0;    // 1-based; 0: unknown
  int column = 0;  // 1-based, counting UTF-8 characters
};

class TextPositions {
 public:
  explicit TextPositions(std::string_view text) : text_(text) {}
  // Offsets past the end are taken as the end. The index is built on first use;
  // then a position costs a count over at most one block, however long its line.
  TextPosition at(size_t offset);

 private:
  static constexpr size_t kBlock = 1024;
  std::string_view text_;
  std::vector<size_t> lineStarts_;
  std::vector<int> blockColumns_;  // the column at every kBlock-th offset
};

}  // namespace cc
