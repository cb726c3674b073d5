#pragma once
// Questions read from a question file. Their texts share the file's
// characters (see record_text.h); when such a question goes, the holds of all
// its texts, and of its answers' texts, are given back together.

#include <cstddef>
#include <memory>
#include <type_traits>

#include "quiz/records.h"

namespace cc {

namespace detail {

inline void releaseTextsTogether(Question& q) {
  TextRelease release;
  for (RecordText* t : {&q.question, &q.imageURL, &q.soundURL, &q.followup, &q.followupImageURL, &q.followupSoundURL})
    release.add(*t);
  for (Answer& a : q.answers)
    for (RecordText* t : {&a.answer, &a.imageURL, &a.soundURL}) release.add(*t);
}

// std::allocator, but a question it made gives back its texts together as it goes.
template <class T>
struct ReadQuestionAllocator {
  using value_type = T;
  ReadQuestionAllocator() = default;
  template <class U>
  ReadQuestionAllocator(const ReadQuestionAllocator<U>&) {}
  T* allocate(size_t n) { return std::allocator<T>().allocate(n); }
  void deallocate(T* p, size_t n) { std::allocator<T>().deallocate(p, n); }
  template <class U>
  void destroy(U* p) {
    if constexpr (std::is_same_v<U, Question>) releaseTextsTogether(*p);
    p->~U();
  }
  template <class U>
  bool operator==(const ReadQuestionAllocator<U>&) const {
    return true;
  }
};

}  // namespace detail

// A new, empty question for a reader to fill.
inline QuestionRef newReadQuestion() {
  return std::allocate_shared<Question>(detail::ReadQuestionAllocator<Question>());
}

}  // namespace cc
