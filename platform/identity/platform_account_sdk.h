#pragma once
// The phone platform's account SDK as the game calls it: a configuration, an
// asynchronous sign-in that yields the account (display name, e-mail, ID
// token), sign-out and disconnect. Game code holds a PlatformAccountSdk&
// (engine.service<PlatformAccountSdk>()); a real SDK implements this
// interface. The default is the local stand-in (local_platform_account_sdk.h).
// Threading: main thread only; completions run on the main thread, posted
// through the engine's dispatcher, never inside the call.

#include <functional>
#include <memory>
#include <string>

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

  // The local stand-in, with the installation's platform-account key.
  static std::unique_ptr<PlatformAccountSdk> createDefault(Engine& engine);
  virtual ~PlatformAccountSdk() = default;

  virtual void setConfiguration(PlatformSignInConfig config) = 0;
  virtual const PlatformSignInConfig& configuration() const = 0;
  virtual void signIn(std::function<void(const PlatformSignInResult&)> done) = 0;
  virtual void signOut() = 0;
  virtual void disconnect() = 0;
};

}  // namespace cc
