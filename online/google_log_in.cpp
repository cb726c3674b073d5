#include "online/google_log_in.h"

#include "engine/web/web.h"
#include "online/firebase_log.h"
#include "online/first_record.h"
#include "platform/cloud/cloud.h"
#include "platform/identity/social_network_sdk.h"

namespace cc {

namespace {

// Percent-encodes everything but unreserved characters, so a token cannot change the query.
std::string encodeQueryValue(const std::string& text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    auto u = static_cast<unsigned char>(ch);
    if (std::isalnum(u) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
      out += ch;
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  return out;
}

}  // namespace

std::string revokeAddress(const std::string& graphHost, const std::string& accessToken) {
  std::string host = graphHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + "/me/permissions?method=delete&access_token=" + encodeQueryValue(accessToken);
}

void GoogleLogIn::onCreate() {
  configuration.webClientId = webClientId;
  configuration.requestIdToken = true;
}

void GoogleLogIn::AddStatusText(const std::string& line) {
  if (messages.size() >= kMaxMessages) messages.pop_front();
  messages.push_back(line);
  std::string shown;
  for (auto& m : messages) shown += "\n" + m;
  if (Text* t = statusText.get()) t->text = shown;
}

void GoogleLogIn::OnSignInSilently() {
  Engine* e = &engine();
  auto& sdk = e->service<PlatformAccountSdk>();
  sdk.setConfiguration({.webClientId = kDefaultWebClientId, .requestIdToken = true, .requestEmail = true});
  sdk.signIn([e](const PlatformSignInResult& r) {
    if (r.outcome != PlatformSignInResult::Outcome::Succeeded) return;
    e->service<CloudService>().signIn(Credential::fromPlatformAccount(r.idToken), [e](const Outcome<CloudUser>& s) {
      writeFirstRecord(*e, keys::primoAvvioDbPlatform, s);
    });
    e->scenes().load(kMainMenuScene);
  });
}

void GoogleLogIn::signInForStatus(PlatformSignInConfig config) {
  auto& sdk = engine().service<PlatformAccountSdk>();
  sdk.setConfiguration(std::move(config));
  Ref<GoogleLogIn> self(this);
  sdk.signIn([self](const PlatformSignInResult& r) {
    GoogleLogIn* me = self.get();
    if (!me) return;  // the panel went with its scene
    switch (r.outcome) {
      case PlatformSignInResult::Outcome::Faulted:
        if (r.statusCode != 0)
          me->AddStatusText("Got Error: " + std::to_string(r.statusCode) + " " + r.message);
        else
          me->AddStatusText("Got Unexpected Exception?!?" + r.message);
        break;
      case PlatformSignInResult::Outcome::Cancelled:
        me->AddStatusText("Canceled");
        break;
      case PlatformSignInResult::Outcome::Succeeded:
        me->AddStatusText("Welcome: " + r.user.displayName + "!");
        break;
    }
  });
}

void GoogleLogIn::OnSignIn() {
  PlatformSignInConfig c = configuration;
  c.useGamesAccount = false;
  c.requestIdToken = true;
  c.requestEmail = true;
  AddStatusText("Calling SignIn");
  signInForStatus(c);
}

void GoogleLogIn::OnGamesSignIn() {
  PlatformSignInConfig c = configuration;
  c.useGamesAccount = true;
  c.requestIdToken = false;
  AddStatusText("Calling Games SignIn");
  signInForStatus(c);
}

void GoogleLogIn::OnSignOut() {
  Engine& e = engine();
  auto& platform = e.service<PlatformAccountSdk>();
  auto& social = e.service<SocialNetworkSdk>();
  e.service<CloudService>().signOut();
  platform.signOut();
  e.scenes().load(kSignInScene);
  if (auto token = social.currentAccessToken()) {
    // The revoke's answer only reaches the log: the player is signed out whatever it says, and
    // a logout held until a slow answer came could end a login made on the sign-in scene meanwhile.
    Log* log = &e.log();
    e.service<Web>().deleteRequest(revokeAddress(graphHost, *token), [log](const Download& d) {
      if (d.ok())
        log->info("the social network's permissions were revoked");
      else
        log->warning("the social network's permissions could not be revoked: " + d.error());
    });
    social.logOut();
  }
  AddStatusText("Calling SignOut");
  platform.signOut();
  platform.disconnect();
}

void GoogleLogIn::OnDisconnect() {
  AddStatusText("Calling Disconnect");
  engine().service<PlatformAccountSdk>().disconnect();
}

void GoogleLogIn::describe(Describe<GoogleLogIn>& d) {
  d.name("GoogleLogIn")
      .field("statusText", &GoogleLogIn::statusText)
      .field("webClientId", &GoogleLogIn::webClientId)
      .field("graphHost", &GoogleLogIn::graphHost)
      .method("OnSignInSilently", &GoogleLogIn::OnSignInSilently)
      .method("OnSignIn", &GoogleLogIn::OnSignIn)
      .method("OnGamesSignIn", &GoogleLogIn::OnGamesSignIn)
      .method("OnSignOut", &GoogleLogIn::OnSignOut)
      .method("OnDisconnect", &GoogleLogIn::OnDisconnect)
      .method("AddStatusText", &GoogleLogIn::AddStatusText);
}

}  // namespace cc
