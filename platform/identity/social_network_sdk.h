#pragma once
// The social-network SDK as the game calls it: initialise, log in with read
// permissions, graph queries, the current access token, log out. This is the
// local stand-in (the real SDK is not on this machine): it "logs in" the
// device's configured account and hands out access tokens signed with the
// installation's social-network key, which the cloud sign-in service verifies.
// Tests script it with setDeviceAccount() and failNextLogin().
// Threading: main thread only; every callback runs on the main thread, posted
// through the engine's dispatcher (as the real SDK's do, a frame later).

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/dispatcher.h"
#include "engine/media/media.h"
#include "platform/identity/token.h"

namespace cc {

class Engine;

struct SocialNetworkAccount {
  std::string id;  // the account's id at the social network
  std::string firstName;
  std::string name;  // display name
  std::string email;
};

struct SocialLoginResult {
  std::string error;  // empty: no error
  bool cancelled = false;
};

struct GraphResult {
  std::string error;        // empty: no error
  nlohmann::json result;    // the answer's fields
  Picture texture;          // for picture queries; null otherwise
};

class SocialNetworkSdk {
 public:
  static constexpr int64_t kAccessTokenLifetime = 2 * 3600;

  static std::unique_ptr<SocialNetworkSdk> createDefault(Engine& engine);
  SocialNetworkSdk(Poster poster, TokenSigner signer);

  bool isInitialized() const { return initialized_; }
  void init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideGame = {});
  void activateApp() { activations_++; }
  int activations() const { return activations_; }

  bool isLoggedIn() const { return accessToken_.has_value(); }
  void logInWithReadPermissions(std::vector<std::string> permissions,
                                std::function<void(const SocialLoginResult&)> done);
  // Queries "/me?fields=..." and "/me/picture?...".
  void graphGet(const std::string& query, std::function<void(const GraphResult&)> done);
  std::optional<std::string> currentAccessToken() const { return accessToken_; }
  std::vector<std::string> grantedPermissions() const { return permissions_; }
  void logOut();

  // The account the next login yields; none: the player closes the login dialog.
  void setDeviceAccount(std::optional<SocialNetworkAccount> account) { account_ = std::move(account); }
  void failNextLogin(std::string error) { nextError_ = std::move(error); }

 private:
  Poster poster_;
  TokenSigner signer_;
  bool initialized_ = false;
  int activations_ = 0;
  std::optional<SocialNetworkAccount> account_;
  std::optional<std::string> accessToken_;
  std::vector<std::string> permissions_;
  std::string nextError_;
};

}  // namespace cc
