#include "platform/identity/platform_account_sdk.h"

#include "engine/engine.h"

namespace cc {

std::unique_ptr<PlatformAccountSdk> PlatformAccountSdk::createDefault(Engine& engine) {
  auto& key = engine.service<InstallationKey>();
  auto sdk = std::make_unique<PlatformAccountSdk>(
      engine.dispatcher().poster(), TokenSigner(key.derive(KeyPurpose::PlatformAccountToken), "platform"));
  sdk->setDeviceAccount(PlatformAccount{"local-device-account", "Giocatore", "giocatore@localhost"});
  return sdk;
}

PlatformAccountSdk::PlatformAccountSdk(Poster poster, TokenSigner signer)
    : poster_(std::move(poster)), signer_(std::move(signer)) {}

void PlatformAccountSdk::signIn(std::function<void(const PlatformSignInResult&)> done) {
  PlatformSignInResult r;
  if (nextFailure_) {
    r.statusCode = nextFailure_->first;
    r.message = std::move(nextFailure_->second);
    nextFailure_.reset();
  } else if (config_.webClientId.empty()) {
    r.statusCode = kDeveloperError;
    r.message = "DEVELOPER_ERROR: no web client id";
  } else if (!account_) {
    r.outcome = PlatformSignInResult::Outcome::Cancelled;
  } else {
    r.outcome = PlatformSignInResult::Outcome::Succeeded;
    r.user = *account_;
    if (!config_.requestEmail) r.user.email.clear();
    if (config_.requestIdToken && !config_.useGamesAccount)
      r.idToken = signer_.issue(TokenClaims::of(account_->id, account_->displayName, r.user.email),
                                kIdTokenLifetime);
    signedIn_ = true;
  }
  if (done) poster_.post([done = std::move(done), r = std::move(r)] { done(r); });
}

}  // namespace cc
