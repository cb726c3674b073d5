#pragma once
// The local sign-in service's accounts, in the cloud database: one row per
// (provider, subject) with the user id the game sees, and the device's session
// (a signed token naming the current user) so the user survives restarts.
// Internal to platform/cloud: synchronous; errors throw sql::SqlError.

#include <optional>
#include <string>

#include "platform/cloud/sqlite.h"
#include "platform/identity/token.h"

namespace cc {

struct CloudUser {
  std::string userId;  // the key of the user's record at the root
  std::string displayName;
  std::string email;
  std::string provider;  // "social" or "platform"
};

class AccountStore {
 public:
  explicit AccountStore(sql::Database& db);  // makes the schema when missing

  // The account of a verified identity (made on first sign-in; name and e-mail refreshed).
  CloudUser accountFor(const std::string& provider, const TokenClaims& identity);
  std::optional<CloudUser> findAccount(const std::string& userId);

  std::optional<std::string> sessionToken();
  void saveSession(const std::string& token);
  void clearSession();

 private:
  sql::Database& db_;
};

}  // namespace cc
