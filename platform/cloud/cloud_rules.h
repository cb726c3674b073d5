#pragma once
// The rules every cloud database enforces, the embedded one on the device and
// the online service alike, in one place: who may write where, and what an
// atomic add stores. Keys and values are checked by CloudPath::validKey() and
// cloudValueProblem() (cloud_value.h).
// Pure functions: thread-safe, no storage, no log.

#include <optional>
#include <string>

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
// v + amount as a 32-bit whole number when `amount` is whole (refused beyond 32
// bits), else as a 32-bit float. NotFound or BadValue when nothing may be written.
Outcome<CloudValue> addedValue(const CloudPath& path, const CloudValue& stored, const CloudValue& amount);

}  // namespace cc
