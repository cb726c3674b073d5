#pragma once
// The rules every cloud database enforces, the embedded one on the device and
// the online service alike, in one place: who may write where, and what an
// atomic add stores. Keys and values are checked by CloudPath::validKey() and
// cloudValueProblem() (cloud_value.h).
// Pure functions: thread-safe, no storage, no log.
//
// A write with an idempotency key keeps, with the key, a digest of the request
// and its first answer: a retry (same digest) gets that answer again and
// changes nothing; another request under the same key gets KeyReused and is
// not applied either.

#include <optional>
#include <string>
#include <string_view>

#include "platform/cloud/cloud_value.h"

namespace cc {

// A write to `path` by the account `userId` (none: nobody is signed in) is
// allowed only below that account's own record: NotSignedIn or
// PermissionDenied otherwise, with a description that names the path only.
CloudResult writeAllowed(const std::optional<std::string>& userId, const CloudPath& path);

// Why `amount` cannot be added to anything (empty when it can): it must be a
// finite number.
std::string addAmountProblem(const CloudValue& amount);

// What an add stores at `path`, whose current value is `stored` (null when
// nothing is there): the stored text form read as a 32-bit whole number v, then
// v + amount as a 32-bit whole number when `amount` is whole, else as a 32-bit
// float; either is refused beyond the 32-bit whole range. NotFound or BadValue when nothing may be written.
Outcome<CloudValue> addedValue(const CloudPath& path, const CloudValue& stored, const CloudValue& amount);

// The digest of a write: `kind` ("set", "add"), its path and its value or amount.
std::string writeDigest(std::string_view kind, const CloudPath& path, const CloudValue& value);
// What a key keeps: the digest and the first answer, as one text.
std::string keptAnswer(const std::string& digest, const CloudValue& answer);
// The answer for a write whose key already keeps `kept`: the first answer when
// `digest` matches (or `kept` is of a time before digests), else KeyReused.
Outcome<CloudValue> answerOfKept(std::string_view kept, const std::string& digest);

}  // namespace cc
