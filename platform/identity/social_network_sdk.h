#pragma once
// The social-network SDK as the game calls it: initialise, log in with read
// permissions, graph queries, the current access token, log out. Game code
// holds a SocialNetworkSdk& (engine.service<SocialNetworkSdk>()); a real SDK
// implements this interface. The default is the local stand-in
// (local_social_network_sdk.h), because the real SDK is not on this machine.
// Threading: main thread only; every callback runs on the main thread, posted
// through the engine's dispatcher (as the real SDK's do, a frame later),
// never inside the call.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/media/media.h"

namespace cc {

class Engine;

struct SocialLoginResult {
  std::string error;  // empty: no error
  bool cancelled = false;
};

struct GraphResult {
  std::string error;      // empty: no error
  nlohmann::json result;  // the answer's fields
  Picture texture;        // for picture queries; null otherwise
};

class SocialNetworkSdk {
 public:
  static constexpr int64_t kAccessTokenLifetime = 2 * 3600;

  // The local stand-in, with the installation's social-network key.
  static std::unique_ptr<SocialNetworkSdk> createDefault(Engine& engine);
  virtual ~SocialNetworkSdk() = default;

  virtual bool isInitialized() const = 0;
  // onHideGame(shown) runs when the SDK covers the game with its own screens (false) and uncovers it (true).
  virtual void init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideGame = {}) = 0;
  virtual void activateApp() = 0;

  virtual bool isLoggedIn() const = 0;
  virtual void logInWithReadPermissions(std::vector<std::string> permissions,
                                        std::function<void(const SocialLoginResult&)> done) = 0;
  // Queries "/me?fields=..." and "/me/picture?...".
  virtual void graphGet(const std::string& query, std::function<void(const GraphResult&)> done) = 0;
  // The access token's text: a secret, never to be logged.
  virtual std::optional<std::string> currentAccessToken() const = 0;
  virtual void logOut() = 0;
};

}  // namespace cc
