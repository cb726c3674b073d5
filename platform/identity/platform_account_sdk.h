#pragma once
// The phone platform's account SDK as the game calls it: a configuration, an
// asynchronous sign-in that yields the account (display name, e-mail, ID token),
// sign-out and disconnect. This is the local stand-in: it signs in the device's
// configured account and issues ID tokens signed with the installation's
// platform-account key, which the cloud sign-in service verifies. Tests script
// it with setDeviceAccount(), failNextSignIn() and cancelNextSignIn().
// Threading: main thread only; completions run on the main thread, posted
// through the engine's dispatcher.

#include <functional>
#include <optional>
#include <string>

#include "engine/dispatcher.h"
#include "platform/identity/token.h"

namespace cc {

class Engine;

struct PlatformSignInConfig {
  std::string webClientId;
  bool useGamesAccount = false;
  bool requestIdToken = false;
  bool requestEmail = false;
};

struct PlatformAccount {
  std::string id;
  std::string displayName;
  std::string email;
};

struct PlatformSignInResult {
  enum class Outcome { Succeeded, Cancelled, Faulted } outcome = Outcome::Faulted;
  PlatformAccount user;  // e-mail only when requested
  std::string idToken;   // only when requested and not a games-account sign-in
  int statusCode = 0;    // when faulted
  std::string message;   // when faulted
};

class PlatformAccountSdk {
 public:
  static constexpr int64_t kIdTokenLifetime = 3600;
  static constexpr int kDeveloperError = 10;  // status code of a missing client id

  static std::unique_ptr<PlatformAccountSdk> createDefault(Engine& engine);
  PlatformAccountSdk(Poster poster, TokenSigner signer);

  void setConfiguration(PlatformSignInConfig config) { config_ = std::move(config); }
  const PlatformSignInConfig& configuration() const { return config_; }
  void signIn(std::function<void(const PlatformSignInResult&)> done);
  void signOut() { signedIn_ = false; }
  void disconnect() { signedIn_ = false; disconnects_++; }
  bool signedIn() const { return signedIn_; }
  int disconnects() const { return disconnects_; }

  // The account on the device; none: the player dismisses the account picker.
  void setDeviceAccount(std::optional<PlatformAccount> account) { account_ = std::move(account); }
  void failNextSignIn(int statusCode, std::string message) { nextFailure_ = {statusCode, std::move(message)}; }

 private:
  Poster poster_;
  TokenSigner signer_;
  PlatformSignInConfig config_;
  std::optional<PlatformAccount> account_;
  std::optional<std::pair<int, std::string>> nextFailure_;
  bool signedIn_ = false;
  int disconnects_ = 0;
};

}  // namespace cc
