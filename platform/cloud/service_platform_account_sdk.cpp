#include "platform/cloud/service_platform_account_sdk.h"

#include "platform/cloud/http_cloud.h"

namespace cc {

ServicePlatformAccountSdk::ServicePlatformAccountSdk(HttpCloudService& cloud, Poster poster)
    : cloud_(cloud), poster_(std::move(poster)) {}

void ServicePlatformAccountSdk::signIn(std::function<void(const PlatformSignInResult&)> done) {
  if (config_.webClientId.empty()) {
    PlatformSignInResult r;
    r.statusCode = kDeveloperError;
    r.message = "DEVELOPER_ERROR: no web client id";
    if (done) poster_.post([done = std::move(done), r = std::move(r)] { done(r); });
    return;
  }
  if (!prompt_) return askService("Giocatore", std::move(done));
  prompt_({"Accedi con l'account del dispositivo", "Accedi"},
          [this, done = std::move(done)](std::optional<std::string> typed) mutable {
            std::string name = typed ? cleanDisplayName(*typed) : std::string();
            if (!name.empty()) return askService(name, std::move(done));
            PlatformSignInResult cancelled;
            cancelled.outcome = PlatformSignInResult::Outcome::Cancelled;
            if (done) poster_.post([done = std::move(done), cancelled] { done(cancelled); });
          });
}

void ServicePlatformAccountSdk::askService(const std::string& name,
                                           std::function<void(const PlatformSignInResult&)> done) {
  // The answer comes posted to the main thread.
  cloud_.deviceIdToken(name, [config = config_, name, done = std::move(done)](const Outcome<std::string>& token) {
    PlatformSignInResult r;
    if (!token.ok() || token.value.empty()) {
      r.statusCode = kNetworkError;
      r.message = token.ok() ? "the online service gave no token" : token.description;
    } else {
      r.outcome = PlatformSignInResult::Outcome::Succeeded;
      r.user = {"device", name, ""};
      if (config.requestIdToken && !config.useGamesAccount) r.idToken = token.value;
    }
    if (done) done(r);
  });
}

}  // namespace cc
