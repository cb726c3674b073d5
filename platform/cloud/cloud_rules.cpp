#include "platform/cloud/cloud_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <sodium.h>

namespace cc {

CloudResult writeAllowed(const std::optional<std::string>& userId, const CloudPath& path) {
  if (!userId)
    return CloudResult::failure(CloudStatus::NotSignedIn,
                                "write to \"" + path.text() + "\" refused: nobody is signed in");
  if (path.isRoot() || path.record() != *userId)
    return CloudResult::failure(CloudStatus::PermissionDenied,
                                "write to \"" + path.text() + "\" refused: not the signed-in user's record");
  return {};
}

std::string addAmountProblem(const CloudValue& amount) {
  if (!amount.is_number() || !std::isfinite(amount.get<double>())) return "the amount is not a number";
  return {};
}

Outcome<CloudValue> addedValue(const CloudPath& path, const CloudValue& stored, const CloudValue& amount) {
  if (path.isRoot()) return CloudResult::failure(CloudStatus::BadPath, "the root is not a number");
  if (auto problem = addAmountProblem(amount); !problem.empty())
    return CloudResult::failure(CloudStatus::BadValue, problem);
  if (stored.is_null()) return CloudResult::failure(CloudStatus::NotFound, "no value at \"" + path.text() + "\"");
  auto v = parseWhole32(cloudText(stored));
  if (!v)
    return CloudResult::failure(CloudStatus::BadValue, "the value at \"" + path.text() + "\" is not a whole number");
  if (amount.is_number_integer()) {
    int64_t a = amount.is_number_unsigned() ? int64_t(std::min<uint64_t>(amount.get<uint64_t>(), INT64_MAX / 2))
                                            : amount.get<int64_t>();
    if (a > INT32_MAX || a < INT32_MIN || *v + a > INT32_MAX || *v + a < INT32_MIN)
      return CloudResult::failure(CloudStatus::BadValue, "the sum at \"" + path.text() + "\" is beyond 32 bits");
    return CloudValue(static_cast<int32_t>(*v + a));
  }
  // The 32-bit float the game writes, held to the range whole sums have: a sum
  // that would round past it (or to infinity) is refused, not stored.
  const double sum = static_cast<double>(static_cast<float>(*v + amount.get<double>()));
  if (!(sum >= double(INT32_MIN) && sum < -double(INT32_MIN)))
    return CloudResult::failure(CloudStatus::BadValue, "the sum at \"" + path.text() + "\" is beyond 32 bits");
  return CloudValue(sum);
}

std::string writeDigest(std::string_view kind, const CloudPath& path, const CloudValue& value) {
  static const bool ready = sodium_init() >= 0;
  (void)ready;
  const std::string request = std::string(kind) + "\n" + path.text() + "\n" + value.dump();
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(request.data()), request.size(), nullptr,
                     0);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : hash) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string keptAnswer(const std::string& digest, const CloudValue& answer) {
  return CloudValue{{"digest", digest}, {"answer", answer}}.dump();
}

Outcome<CloudValue> answerOfKept(std::string_view kept, const std::string& digest) {
  CloudValue k = parseCloudJson(kept);
  if (!k.is_object() || !k.contains("digest")) return k.is_discarded() ? CloudValue() : k;  // kept before digests
  if (k["digest"] != digest)
    return CloudResult::failure(CloudStatus::KeyReused,
                                "the idempotency key was used for another write: this one is not applied");
  return k["answer"];
}

}  // namespace cc
