#include "quiz/online_record.h"

#include <memory>

namespace cc::quiz {

namespace {
// Both completions arrive on the service's delivery thread, one after the other.
struct BothAdds {
  std::function<void(const CloudResult&)> done;
  CloudResult first;
  int pending = 2;
  void finished(const CloudResult& r) {
    if (first.ok() && !r.ok()) first = r;
    if (--pending == 0 && done) done(first);
  }
};
}  // namespace

bool addFinishedRun(CloudService& cloud, float score, std::function<void(const CloudResult&)> done,
                    int32_t quizzesEnded) {
  const auto user = cloud.currentUser();
  if (!user) return false;
  auto both = std::make_shared<BothAdds>();
  both->done = std::move(done);
  const Reference record = cloud.root().child(user->userId);
  auto finished = [both](const Outcome<CloudValue>& r) { both->finished(r); };
  record.child(kQuizzesEnded).add(CloudValue(quizzesEnded), finished);
  // A float amount: the service stores the sum as a 32-bit float.
  record.child(kPoints).add(CloudValue(double(score)), finished);
  return true;
}

}  // namespace cc::quiz
