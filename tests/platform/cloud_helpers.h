#pragma once
// Shared by the cloud tests: sign a player in through the stand-in SDKs and
// run an operation to its completion on the main thread.

#include <gtest/gtest.h>

#include <optional>

#include "engine/testing/test_game.h"
#include "platform/cloud/cloud.h"
#include "platform/identity/local_platform_account_sdk.h"
#include "platform/identity/local_social_network_sdk.h"

namespace cc::testing {

// Waits for the service's worker, then runs one frame so the completions run.
inline void settle(TestGame& game) {
  game->service<CloudService>().waitUntilIdle();
  game.frames(1);
}

// The engine's identity SDKs as the local stand-ins they are by default, to script them.
inline LocalSocialNetworkSdk& localSocialNetwork(TestGame& game) {
  return dynamic_cast<LocalSocialNetworkSdk&>(game->service<SocialNetworkSdk>());
}
inline LocalPlatformAccountSdk& localPlatformAccount(TestGame& game) {
  return dynamic_cast<LocalPlatformAccountSdk&>(game->service<PlatformAccountSdk>());
}

inline std::string socialToken(TestGame& game, const std::string& id, const std::string& name) {
  auto& sdk = localSocialNetwork(game);
  sdk.init({});
  sdk.setDeviceAccount(SocialNetworkAccount{id, name, name, id + "@example.org"});
  sdk.logInWithReadPermissions({"public_profile", "email"}, {});
  return sdk.currentAccessToken().value_or("");
}

inline Outcome<CloudUser> signIn(TestGame& game, Credential credential) {
  std::optional<Outcome<CloudUser>> out;
  game->service<CloudService>().signIn(std::move(credential), [&](const Outcome<CloudUser>& r) { out = r; });
  settle(game);
  EXPECT_TRUE(out.has_value());
  return out.value_or(Outcome<CloudUser>(CloudResult::failure(CloudStatus::Cancelled, "no completion")));
}

inline CloudUser signInAs(TestGame& game, const std::string& id, const std::string& name) {
  auto r = signIn(game, Credential::fromSocialNetwork(socialToken(game, id, name)));
  EXPECT_TRUE(r.ok()) << r.description;
  return r.value;
}

inline Outcome<Snapshot> readOnce(TestGame& game, const Reference& ref) {
  std::optional<Outcome<Snapshot>> out;
  ref.readOnce([&](const Outcome<Snapshot>& r) { out = r; });
  settle(game);
  return out.value_or(Outcome<Snapshot>(CloudResult::failure(CloudStatus::Cancelled, "no completion")));
}

inline CloudResult setValue(TestGame& game, const Reference& ref, CloudValue v) {
  std::optional<CloudResult> out;
  ref.set(std::move(v), [&](const CloudResult& r) { out = r; });
  settle(game);
  return out.value_or(CloudResult::failure(CloudStatus::Cancelled, "no completion"));
}

inline Outcome<CloudValue> addValue(TestGame& game, const Reference& ref, CloudValue v) {
  std::optional<Outcome<CloudValue>> out;
  ref.add(std::move(v), [&](const Outcome<CloudValue>& r) { out = r; });
  settle(game);
  return out.value_or(Outcome<CloudValue>(CloudResult::failure(CloudStatus::Cancelled, "no completion")));
}

}  // namespace cc::testing
