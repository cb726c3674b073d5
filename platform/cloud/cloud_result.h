#pragma once
// How a cloud operation ended: a status and, when it failed, a description
// fit for the log (it never holds a token or a credential).

#include <string>
#include <string_view>

namespace cc {

enum class CloudStatus {
  Ok,
  Cancelled,          // the operation was dropped (the service shut down first)
  NotSignedIn,        // a write needs a signed-in user
  PermissionDenied,   // a write outside the signed-in user's own record
  InvalidCredential,  // a sign-in token that is forged, altered, expired or empty
  NotFound,           // an add on a value that is not there
  BadValue,           // a value the tree cannot hold, or an add on a value that is not a whole number
  BadPath,            // a key that is empty or holds one of / . # $ [ ] or a control character
  KeyReused,          // a write's idempotency key was used before for another write (nothing applied)
  StorageFailed,      // the database refused or failed
  Offline,            // the online service cannot be reached (a write is kept and sent when it is back)
};

std::string_view cloudStatusName(CloudStatus status);

struct CloudResult {
  CloudStatus status = CloudStatus::Ok;
  std::string description;

  bool ok() const { return status == CloudStatus::Ok; }
  bool cancelled() const { return status == CloudStatus::Cancelled; }
  bool faulted() const { return !ok() && !cancelled(); }
  static CloudResult failure(CloudStatus s, std::string text) { return {s, std::move(text)}; }
};

// A result with a value, meaningful when ok().
template <class T>
struct Outcome : CloudResult {
  T value{};
  Outcome() = default;
  Outcome(CloudResult r) : CloudResult(std::move(r)) {}  // NOLINT: a failure converts
  Outcome(T v) : value(std::move(v)) {}                  // NOLINT: a success converts
};

}  // namespace cc
