#include "platform/identity/local_platform_account_sdk.h"

#include "engine/engine.h"

namespace cc {

std::unique_ptr<PlatformAccountSdk> PlatformAccountSdk::createDefault(Engine& engine) {
  auto& key = engine.service<InstallationKey>();
  auto sdk = std::make_unique<LocalPlatformAccountSdk>(
      engine.dispatcher().poster(), TokenSigner(key.derive(KeyPurpose::PlatformAccountToken), "platform"));
  sdk->setDeviceAccount(PlatformAccount{"local-device-account", "Giocatore", "giocatore@localhost"});
  return sdk;
}

LocalPlatformAccountSdk::LocalPlatformAccountSdk(Poster poster, TokenSigner signer)
    : poster_(std::move(poster)), signer_(std::move(signer)) {}

PlatformSignInResult LocalPlatformAccountSdk::signedInAs(const PlatformAccount& account) {
  PlatformSignInResult r;
  r.outcome = PlatformSignInResult::Outcome::Succeeded;
  r.user = account;
  if (!config_.requestEmail) r.user.email.clear();
  if (config_.requestIdToken && !config_.useGamesAccount)
    r.idToken = signer_.issue(TokenClaims::of(account.id, account.displayName, r.user.email), kIdTokenLifetime);
  signedIn_ = true;
  return r;
}

void LocalPlatformAccountSdk::signIn(std::function<void(const PlatformSignInResult&)> done) {
  PlatformSignInResult r;
  if (nextFailure_) {
    r.statusCode = nextFailure_->first;
    r.message = std::move(nextFailure_->second);
    nextFailure_.reset();
  } else if (config_.webClientId.empty()) {
    r.statusCode = kDeveloperError;
    r.message = "DEVELOPER_ERROR: no web client id";
  } else if (prompt_) {
    prompt_({"Accedi con l'account del dispositivo", "Accedi"},
            [this, done = std::move(done), poster = poster_](std::optional<std::string> typed) mutable {
              PlatformSignInResult answer;
              std::string name = typed ? cleanDisplayName(*typed) : std::string();
              if (name.empty())
                answer.outcome = PlatformSignInResult::Outcome::Cancelled;
              else
                answer = signedInAs({"name:" + name, name, ""});
              if (done) poster.post([done = std::move(done), answer = std::move(answer)] { done(answer); });
            });
    return;
  } else if (!account_) {
    r.outcome = PlatformSignInResult::Outcome::Cancelled;
  } else {
    r = signedInAs(*account_);
  }
  if (done) poster_.post([done = std::move(done), r = std::move(r)] { done(r); });
}

}  // namespace cc
