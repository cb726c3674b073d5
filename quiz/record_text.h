#pragma once
// The texts of the quiz records. A text is an immutable run of characters
// that copies share: a text read from a question file points into that file's
// characters, kept once for all its records (a TextStore); a text the game
// sets (an override, a generated question) gets characters of its own. Setting
// or appending never changes the characters another copy sees: it makes new
// ones for this text alone, as a std::string would.
//
// Every text is followed by a terminating zero, so c_str() needs no copy.
//
// Threads: like std::string, distinct texts may be used on distinct threads
// even when they share characters (the count of holders is atomic).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

namespace cc {

namespace detail {

// Characters shared by texts, with the count of texts that hold them. The
// characters follow the header in the same allocation.
struct TextBlock {
  std::atomic<size_t> holders;
  size_t size;  // characters after the header, the terminator included

  char* chars() { return reinterpret_cast<char*>(this + 1); }

  static TextBlock* create(size_t size, size_t holders) {
    void* memory = std::malloc(sizeof(TextBlock) + size);
    if (!memory) throw std::bad_alloc();
    return new (memory) TextBlock{{holders}, size};
  }
  void hold(size_t n = 1) { holders.fetch_add(n, std::memory_order_relaxed); }
  void release(size_t n = 1) {
    if (holders.fetch_sub(n, std::memory_order_acq_rel) == n) {
      this->~TextBlock();
      std::free(this);
    }
  }
};

}  // namespace detail

class TextStore;
class TextRelease;

class RecordText {
 public:
  RecordText() = default;
  RecordText(const char* s) { assign(std::string_view(s)); }
  RecordText(std::string_view s) { assign(s); }
  RecordText(const std::string& s) { assign(std::string_view(s)); }
  RecordText(const RecordText& other) : data_(other.data_), size_(other.size_), block_(other.block_) {
    if (block_) block_->hold();
  }
  RecordText(RecordText&& other) noexcept : data_(other.data_), size_(other.size_), block_(other.block_) {
    other.data_ = "";
    other.size_ = 0;
    other.block_ = nullptr;
  }
  ~RecordText() {
    if (block_) block_->release();
  }

  RecordText& operator=(const RecordText& other) {
    RecordText copy(other);
    swap(copy);
    return *this;
  }
  RecordText& operator=(RecordText&& other) noexcept {
    RecordText moved(std::move(other));
    swap(moved);
    return *this;
  }
  RecordText& operator=(std::string_view s) {
    RecordText copy(s);
    swap(copy);
    return *this;
  }
  RecordText& operator=(const std::string& s) { return *this = std::string_view(s); }
  RecordText& operator=(const char* s) { return *this = std::string_view(s); }

  RecordText& operator+=(std::string_view s) {
    std::string joined;
    joined.reserve(size_ + s.size());
    joined.append(data_, size_).append(s);
    return *this = std::string_view(joined);
  }
  RecordText& operator+=(const std::string& s) { return *this += std::string_view(s); }
  RecordText& operator+=(const char* s) { return *this += std::string_view(s); }
  RecordText& operator+=(char c) { return *this += std::string_view(&c, 1); }

  const char* data() const { return data_; }
  const char* c_str() const { return data_; }
  size_t size() const { return size_; }
  size_t length() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }
  char operator[](size_t i) const { return data_[i]; }
  std::string_view view() const { return {data_, size_}; }
  std::string str() const { return std::string(data_, size_); }
  operator std::string_view() const { return view(); }
  operator std::string() const { return str(); }
  static constexpr size_t npos = std::string_view::npos;
  size_t find(std::string_view s, size_t from = 0) const { return view().find(s, from); }
  std::string substr(size_t from, size_t count = npos) const { return std::string(view().substr(from, count)); }
  void clear() { *this = RecordText(); }
  void swap(RecordText& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(block_, other.block_);
  }

  friend bool operator==(const RecordText& a, const RecordText& b) { return a.view() == b.view(); }
  friend bool operator==(const RecordText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const RecordText& a, const std::string& b) { return a.view() == std::string_view(b); }
  friend bool operator==(const RecordText& a, const char* b) { return a.view() == std::string_view(b); }
  friend auto operator<=>(const RecordText& a, const RecordText& b) { return a.view() <=> b.view(); }
  friend auto operator<=>(const RecordText& a, std::string_view b) { return a.view() <=> b; }

  friend std::string operator+(const RecordText& a, std::string_view b) { return join(a.view(), b); }
  friend std::string operator+(std::string_view a, const RecordText& b) { return join(a, b.view()); }
  friend std::string operator+(const RecordText& a, const RecordText& b) { return join(a.view(), b.view()); }
  friend std::string operator+(const RecordText& a, const std::string& b) { return join(a.view(), b); }
  friend std::string operator+(const std::string& a, const RecordText& b) { return join(a, b.view()); }
  friend std::string operator+(const RecordText& a, const char* b) { return join(a.view(), b); }
  friend std::string operator+(const char* a, const RecordText& b) { return join(a, b.view()); }
  friend std::string operator+(const RecordText& a, char b) { return join(a.view(), std::string_view(&b, 1)); }
  friend std::string operator+(char a, const RecordText& b) { return join(std::string_view(&a, 1), b.view()); }

  friend std::ostream& operator<<(std::ostream& os, const RecordText& t) { return os << t.view(); }

 private:
  friend class TextStore;
  friend class TextRelease;
  RecordText(const char* data, size_t size, detail::TextBlock* block) : data_(data), size_(size), block_(block) {}

  static std::string join(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
  }

  void assign(std::string_view s) {
    if (s.empty()) return;
    block_ = detail::TextBlock::create(s.size() + 1, 1);
    char* chars = block_->chars();
    std::memcpy(chars, s.data(), s.size());
    chars[s.size()] = 0;
    data_ = chars;
    size_ = s.size();
  }

  const char* data_ = "";
  size_t size_ = 0;
  detail::TextBlock* block_ = nullptr;  // null: no characters of its own (the empty text)
};

// The characters of one question file, which the texts read from it share.
// The reader fills them (the XML parser works in place) and hands out texts
// that point into them; the characters live as long as any of those texts.
// Handing out a text costs no atomic count on the shared block: the store
// holds a large reserve of counts, each text handed out takes one of them,
// and the store gives back the rest when it is destroyed.
class TextStore {
 public:
  // `size` characters, then a zero, then kPadding more zeros that a scan may read past the end.
  explicit TextStore(size_t size) : block_(detail::TextBlock::create(size + 1 + kPadding, 1 + kReserve)) {
    std::memset(block_->chars() + size, 0, 1 + kPadding);
  }
  static constexpr size_t kPadding = 16;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;
  ~TextStore() {
    block_->holders.fetch_sub(kReserve - handedOut_, std::memory_order_acq_rel);
    block_->release();
  }

  char* data() { return block_->chars(); }
  size_t size() const { return block_->size - 1 - kPadding; }
  bool holds(const char* p) const { return p >= block_->chars() && p <= block_->chars() + size(); }

  // A text of the zero-terminated characters at p, which lie in the store
  // (or, when they do not, a copy of them).
  RecordText text(const char* p, size_t size) {
    if (size == 0) return {};
    if (!holds(p) || handedOut_ == kReserve) return RecordText(std::string_view(p, size));
    ++handedOut_;
    return RecordText(p, size, block_);
  }

 private:
  static constexpr size_t kReserve = std::numeric_limits<size_t>::max() / 4;
  detail::TextBlock* block_;
  size_t handedOut_ = 0;
};

// Lets go of many texts at once: the texts of one file share one block of
// characters, whose count of holders then changes once for all of them rather
// than once a text (each change is an atomic step).
class TextRelease {
 public:
  TextRelease() = default;
  TextRelease(const TextRelease&) = delete;
  TextRelease& operator=(const TextRelease&) = delete;
  ~TextRelease() { flush(); }

  // `t` becomes the empty text; its hold on its characters is given back here.
  void add(RecordText& t) {
    if (!t.block_) return;
    if (t.block_ != block_) {
      flush();
      block_ = t.block_;
    }
    ++count_;
    t.block_ = nullptr;
    t.data_ = "";
    t.size_ = 0;
  }

 private:
  void flush() {
    if (count_) block_->release(count_);
    count_ = 0;
  }
  detail::TextBlock* block_ = nullptr;
  size_t count_ = 0;
};

inline void swap(RecordText& a, RecordText& b) noexcept { a.swap(b); }

}  // namespace cc

template <>
struct std::hash<cc::RecordText> {
  size_t operator()(const cc::RecordText& t) const noexcept { return std::hash<std::string_view>()(t.view()); }
};
