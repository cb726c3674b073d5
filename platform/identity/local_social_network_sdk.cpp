#include "platform/identity/local_social_network_sdk.h"

#include "engine/engine.h"

namespace cc {

std::unique_ptr<SocialNetworkSdk> SocialNetworkSdk::createDefault(Engine& engine) {
  auto& key = engine.service<InstallationKey>();
  auto sdk = std::make_unique<LocalSocialNetworkSdk>(engine.dispatcher().poster(),
                                                     TokenSigner(key.derive(KeyPurpose::SocialNetworkToken), "social"));
  sdk->setDeviceAccount(SocialNetworkAccount{"local-player", "Giocatore", "Giocatore", "giocatore@localhost"});
  return sdk;
}

LocalSocialNetworkSdk::LocalSocialNetworkSdk(Poster poster, TokenSigner signer)
    : poster_(std::move(poster)), signer_(std::move(signer)) {}

void LocalSocialNetworkSdk::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
  (void)onHideGame;  // the login dialog is part of the game's own screen: the game is never hidden
  initialized_ = true;
  if (onInitComplete) poster_.post(std::move(onInitComplete));
}

void LocalSocialNetworkSdk::logInAs(const SocialNetworkAccount& account, std::vector<std::string> permissions) {
  account_ = account;
  accessToken_ = signer_.issue(TokenClaims::of(account.id, account.name, account.email), kAccessTokenLifetime);
  permissions_ = std::move(permissions);
}

void LocalSocialNetworkSdk::logInWithReadPermissions(std::vector<std::string> permissions,
                                                     std::function<void(const SocialLoginResult&)> done) {
  SocialLoginResult result;
  if (!initialized_) {
    result.error = "the SDK is not initialised";
  } else if (!nextError_.empty()) {
    result.error = std::exchange(nextError_, {});
  } else if (prompt_) {
    // The answer comes when the player confirms or cancels the dialog, on the main thread.
    prompt_({"Accedi con il tuo profilo social", "Accedi"},
            [this, permissions = std::move(permissions), done = std::move(done),
             poster = poster_](std::optional<std::string> typed) mutable {
              SocialLoginResult r;
              std::string name = typed ? cleanDisplayName(*typed) : std::string();
              if (name.empty()) {
                r.cancelled = true;
              } else {
                std::string first = name.substr(0, name.find(' '));
                logInAs({"name:" + name, first, name, ""}, std::move(permissions));
              }
              if (done) poster.post([done = std::move(done), r] { done(r); });
            });
    return;
  } else if (!account_) {
    result.cancelled = true;
  } else {
    logInAs(*account_, std::move(permissions));
  }
  if (done) poster_.post([done = std::move(done), result] { done(result); });
}

void LocalSocialNetworkSdk::graphGet(const std::string& query, std::function<void(const GraphResult&)> done) {
  GraphResult r;
  if (!accessToken_ || !account_) {
    r.error = "An active access token must be used to query information about the current user.";
  } else if (query.rfind("/me/picture", 0) == 0) {
    auto pic = std::make_shared<PictureData>();
    pic->name = "avatar";
    pic->width = pic->height = 1;
    pic->rgba = {200, 200, 200, 255};
    r.texture = std::move(pic);
  } else if (query.rfind("/me", 0) == 0) {
    r.result = {{"id", account_->id}, {"first_name", account_->firstName}, {"name", account_->name}};
  } else {
    r.error = "Unknown path components: " + query;
  }
  if (done) poster_.post([done = std::move(done), r = std::move(r)] { done(r); });
}

void LocalSocialNetworkSdk::logOut() {
  accessToken_.reset();
  permissions_.clear();
}

}  // namespace cc
