// Signing in and out through the game's components: the boot routing, the
// first record write per path and device key, a returning player's points, the
// sign-out with and without the social network's revoke, the status panel.
#include <httplib.h>

#include <mutex>

#include "online/avvio_facebook.h"
#include "online/avvio_firebase.h"
#include "online_fixture.h"

namespace cc::testing {
namespace {

enum class Path { Social, Platform };

const char* pathName(Path p) { return p == Path::Social ? "social network" : "platform account"; }
std::string keyOf(Path p) {
  return std::string(p == Path::Social ? keys::primoAvvioDbSocial.name : keys::primoAvvioDbPlatform.name);
}

// Logs in through the sign-in scene's button of `path` as `id`/`name` and lets everything finish.
void logInThrough(TestGame& game, Path path, const std::string& id, const std::string& name) {
  if (path == Path::Social) {
    localSocialNetwork(game).setDeviceAccount(SocialNetworkAccount{id, name, name, id + "@example.org"});
    componentOn<FacebookLogin>(game, "Login").FBLogin();
  } else {
    localPlatformAccount(game).setDeviceAccount(PlatformAccount{id, name, id + "@example.org"});
    componentOn<GoogleLogIn>(game, "Account").OnSignInSilently();
  }
  settleAll(game);
}

TEST(SignInFlow, FirstSignInThroughEachPathWritesTheRecordAndSetsThatPathsKey) {
  for (Path first : {Path::Social, Path::Platform}) {
    SCOPED_TRACE(pathName(first));
    Path second = first == Path::Social ? Path::Platform : Path::Social;
    TestGame game;
    addSignInScenes(game);
    game->scenes().loadNow(1);
    game.frames(1);
    auto& prefs = game->service<Preferences>();

    logInThrough(game, first, "anna-1", "Anna");
    EXPECT_EQ(game->scenes().activeIndex(), 2);
    auto anna = game->service<CloudService>().currentUser();
    ASSERT_TRUE(anna);
    Snapshot record = recordOf(game, anna->userId);
    EXPECT_EQ(record.child("nome").text(), "Anna");
    EXPECT_EQ(record.child("cubi").text(), "0");
    EXPECT_EQ(record.child("punteggio").text(), "0");
    EXPECT_EQ(prefs.getInt(keyOf(first)), 1);
    EXPECT_EQ(prefs.getInt(keyOf(second)), 0);

    // Another account through the other path, whose key is still absent, gets its record.
    game->service<CloudService>().signOut();
    game->scenes().loadNow(1);
    game.frames(1);
    logInThrough(game, second, "bruno-2", "Bruno");
    auto bruno = game->service<CloudService>().currentUser();
    ASSERT_TRUE(bruno);
    EXPECT_NE(bruno->userId, anna->userId);
    EXPECT_EQ(recordOf(game, bruno->userId).child("nome").text(), "Bruno");
    EXPECT_EQ(prefs.getInt(keyOf(second)), 1);
  }
}

TEST(SignInFlow, ASecondAccountOnADeviceWhosePathKeyIsOneGetsNoRecord) {
  for (Path path : {Path::Social, Path::Platform}) {
    SCOPED_TRACE(pathName(path));
    TestGame game;
    addSignInScenes(game);
    game->service<Preferences>().setInt(keyOf(path), 1);  // an earlier account wrote its record here
    game->scenes().loadNow(1);
    game.frames(1);
    logInThrough(game, path, "carla-3", "Carla");
    auto carla = game->service<CloudService>().currentUser();
    ASSERT_TRUE(carla);  // signed in all the same
    EXPECT_EQ(game->scenes().activeIndex(), 2);
    EXPECT_FALSE(recordOf(game, carla->userId).exists());
  }
}

TEST(SignInFlow, AReturningPlayerOnANewDeviceKeepsTheirPointsAndCubes) {
  TestGame game;
  addSignInScenes(game);
  game->scenes().loadNow(1);
  game.frames(1);
  logInThrough(game, Path::Social, "dario-4", "Dario");
  auto dario = game->service<CloudService>().currentUser();
  ASSERT_TRUE(dario);
  Reference record = game->service<CloudService>().root().child(dario->userId);
  ASSERT_TRUE(setValue(game, record.child("punteggio"), int32_t(480)).ok());
  ASSERT_TRUE(setValue(game, record.child("cubi"), int32_t(12)).ok());

  // Cleared preferences: the device key says nothing about the account's record.
  game->service<Preferences>().setInt(keys::primoAvvioDbSocial.name, 0);
  game->service<CloudService>().signOut();
  game->scenes().loadNow(1);
  game.frames(1);
  logInThrough(game, Path::Social, "dario-4", "Dario");
  Snapshot kept = recordOf(game, dario->userId);
  EXPECT_EQ(kept.child("punteggio").text(), "480");
  EXPECT_EQ(kept.child("cubi").text(), "12");
  EXPECT_EQ(kept.child("nome").text(), "Dario");
  EXPECT_EQ(game->service<Preferences>().getInt(keys::primoAvvioDbSocial.name), 1);
}

TEST(SignInFlow, AFailedOrCancelledLoginStaysOnTheSignInSceneWithoutARecord) {
  TestGame game;
  addSignInScenes(game);
  game->scenes().loadNow(1);
  game.frames(1);
  localSocialNetwork(game).failNextLogin("the network is down");
  componentOn<FacebookLogin>(game, "Login").FBLogin();
  settleAll(game);
  EXPECT_TRUE(game.logged("the network is down"));
  localSocialNetwork(game).setDeviceAccount(std::nullopt);  // the player closes the login dialog
  componentOn<FacebookLogin>(game, "Login").FBLogin();
  localPlatformAccount(game).setDeviceAccount(std::nullopt);
  componentOn<GoogleLogIn>(game, "Account").OnSignInSilently();
  settleAll(game);
  EXPECT_EQ(game->scenes().activeIndex(), 1);
  EXPECT_FALSE(game->service<CloudService>().currentUser());
  EXPECT_EQ(game->service<Preferences>().getInt(keys::primoAvvioDbSocial.name), 0);
  EXPECT_EQ(game->service<Preferences>().getInt(keys::primoAvvioDbPlatform.name), 0);
}

TEST(SignInFlow, BootGoesToTheMenuWithARememberedAccountElseToTheSignInScene) {
  TempDir dir;
  {
    TestGame game({.dataDir = dir.path()});
    addSignInScenes(game);
    game->scenes().loadNow(0);
    settleAll(game);
    EXPECT_EQ(game->scenes().activeIndex(), 1);
    signInAs(game, "elena-5", "Elena");
  }
  TestGame restarted({.dataDir = dir.path()});
  addSignInScenes(restarted);
  restarted->scenes().loadNow(0);
  settleAll(restarted);
  EXPECT_EQ(restarted->scenes().activeIndex(), 2);
  EXPECT_FALSE(restarted.logged("Facebook is not Logged in!"));  // the sign-in scene never came
}

// The social network's graph host on 127.0.0.1: records the DELETE requests it gets.
class GraphHost {
 public:
  GraphHost() {
    server_.Delete("/me/permissions", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      seen_.push_back(req.get_param_value("method") + " " + req.get_param_value("access_token"));
      res.set_content("{\"success\":true}", "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~GraphHost() {
    server_.stop();
    thread_.join();
  }
  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::mutex mutex_;
  std::vector<std::string> seen_;
  int port_ = 0;
  std::thread thread_;
};

TEST(SignInFlow, SignOutLeavesEveryServiceAndRevokesOnlyASocialLogin) {
  struct Case {
    const char* what;
    Path path;
    bool hostUp;
  };
  for (const Case& c : {Case{"platform account only", Path::Platform, true}, Case{"social network", Path::Social, true},
                        Case{"social network, revoke fails", Path::Social, false}}) {
    SCOPED_TRACE(c.what);
    GraphHost host;
    std::string address = c.hostUp ? host.address() : "http://127.0.0.1:1";  // nothing listens on port 1
    TestGame game;
    addSignInScenes(game, address);
    game->scenes().loadNow(1);
    game.frames(1);
    logInThrough(game, c.path, "fabio-6", "Fabio");
    ASSERT_EQ(game->scenes().activeIndex(), 2);
    std::string token = localSocialNetwork(game).currentAccessToken().value_or("");
    EXPECT_EQ(token.empty(), c.path == Path::Platform);
    int signOutsBefore = localPlatformAccount(game).signOuts();

    auto& out = componentOn<GoogleLogIn>(game, "Esci");
    out.OnSignOut();
    EXPECT_FALSE(game->service<CloudService>().currentUser());
    EXPECT_FALSE(localSocialNetwork(game).isLoggedIn());
    EXPECT_EQ(localPlatformAccount(game).signOuts() - signOutsBefore, 2);
    EXPECT_EQ(localPlatformAccount(game).disconnects(), 1);
    EXPECT_EQ(out.messages.back(), "Calling SignOut");
    game.frames(1);
    EXPECT_EQ(game->scenes().activeIndex(), 1);

    if (c.path == Path::Platform) {
      game.frames(5);
      EXPECT_TRUE(host.seen().empty());
    } else if (c.hostUp) {
      ASSERT_TRUE(waitFor(game, [&] { return game.logged("permissions were revoked"); }));
      EXPECT_EQ(host.seen(), std::vector<std::string>{"delete " + token});
    } else {
      ASSERT_TRUE(waitFor(game, [&] { return game.logged("could not be revoked"); }));
    }
    if (!token.empty())
      for (const LogLine& line : game.log().lines) EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  }
}

// The token goes into the revoke's address percent-encoded: whatever it holds,
// it stays one query value and cannot add parameters or cut the address short.
TEST(SignInFlow, TheRevokeAddressPercentEncodesTheToken) {
  struct Case {
    std::string token, query;
  };
  for (const Case& c : std::vector<Case>{
           {"abc-_.~9", "abc-_.~9"},
           {"a&method=get", "a%26method%3Dget"},
           {"a b+c/d?e#f%", "a%20b%2Bc%2Fd%3Fe%23f%25"},
           {"caff\xc3\xa8", "caff%C3%A8"},
       }) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(revokeAddress("https://graph.example/", c.token),
              "https://graph.example/me/permissions?method=delete&access_token=" + c.query);
  }
}

TEST(SignInFlow, TheStatusPanelKeepsTheLastFiveLines) {
  TestGame game;
  game.loadScene("pannello", [](Engine& e) {
    Node& n = e.createNode("Account");
    n.add<Text>();
    n.add<GoogleLogIn>().statusText = n.get<Text>();
  });
  game.frames(1);
  auto& panel = componentOn<GoogleLogIn>(game, "Account");
  for (int i = 1; i <= 6; ++i) panel.AddStatusText("riga " + std::to_string(i));
  EXPECT_EQ(panel.messages.size(), 5u);
  EXPECT_EQ(panel.messages.front(), "riga 2");
  EXPECT_EQ(game->find("Account")->get<Text>()->text, "\nriga 2\nriga 3\nriga 4\nriga 5\nriga 6");
}

TEST(SignInFlow, ThePlatformAccountPanelReportsEachOutcome) {
  struct Case {
    const char* what;
    std::function<void(LocalPlatformAccountSdk&)> script;
    bool games;
    std::vector<std::string> lines;
  };
  std::vector<Case> cases = {
      {"welcome",
       [](auto& s) {
         s.setDeviceAccount(PlatformAccount{"g1", "Giulia", "g@example.org"});
       },
       false,
       {"Calling SignIn", "Welcome: Giulia!"}},
      {"an SDK error",
       [](auto& s) { s.failNextSignIn(12501, "sign-in interrupted"); },
       true,
       {"Calling Games SignIn", "Got Error: 12501 sign-in interrupted"}},
      {"something else",
       [](auto& s) { s.failNextSignIn(0, "boom"); },
       false,
       {"Calling SignIn", "Got Unexpected Exception?!?boom"}},
      {"cancelled", [](auto& s) { s.setDeviceAccount(std::nullopt); }, false, {"Calling SignIn", "Canceled"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame game;
    game.loadScene("pannello", [](Engine& e) { e.createNode("Account").add<GoogleLogIn>(); });
    game.frames(1);
    auto& panel = componentOn<GoogleLogIn>(game, "Account");
    c.script(localPlatformAccount(game));
    c.games ? panel.OnGamesSignIn() : panel.OnSignIn();
    settleAll(game);
    EXPECT_EQ(std::vector<std::string>(panel.messages.begin(), panel.messages.end()), c.lines);
    EXPECT_EQ(localPlatformAccount(game).configuration().useGamesAccount, c.games);
    EXPECT_FALSE(game->service<CloudService>().currentUser());  // these paths never touch the sign-in service
  }
}

}  // namespace
}  // namespace cc::testing

namespace cc::testing {
namespace {

TEST(SignInFlow, TheSocialSdkStartsOnceAndItsScreensPauseTheGame) {
  TestGame game;
  game.loadScene("avvio", [](Engine& e) { e.createNode("AvvioFacebook").add<AvvioFacebook>(); });
  game.frames(2);
  auto& sdk = localSocialNetwork(game);
  EXPECT_TRUE(sdk.isInitialized());
  EXPECT_EQ(sdk.activations(), 2);  // after the init at creation, and again when the scene started
  EXPECT_FALSE(game.logged("Failed to Initialize the Facebook SDK"));
  auto hideGame = pauseWhileHidden(game.engine());
  hideGame(false);
  EXPECT_EQ(game->time().scale(), 0);
  hideGame(true);
  EXPECT_EQ(game->time().scale(), 1);
}

TEST(SignInFlow, TheCloudStartsWhenItsChecksPassAndSaysWhichOneFailed) {
  for (bool folderThere : {true, false}) {
    SCOPED_TRACE(folderThere ? "a data folder that takes files" : "no data folder");
    TestGame game;
    if (!folderThere) std::filesystem::remove_all(game.dataDir());
    game.loadScene("avvio", [](Engine& e) { e.createNode("AvvioFirebase").add<AvvioFirebase>(); });
    ASSERT_TRUE(waitFor(game, [&] {
      return game->findService<CloudService>() != nullptr || game.logged("Could not resolve all Firebase dependencies");
    }));
    EXPECT_EQ(game->findService<CloudService>() != nullptr, folderThere);
    EXPECT_EQ(game.logged("Could not resolve all Firebase dependencies: UnavailableDataFolder"), !folderThere);
  }
}

TEST(SignInFlow, AnSdkThatFailsToStartIsLoggedAndStartedAgainWithItsScene) {
  TestGame game;
  localSocialNetwork(game).failNextInit();
  game.loadScene("avvio", [](Engine& e) { e.createNode("AvvioFacebook").add<AvvioFacebook>(); });
  game.frames(2);
  EXPECT_TRUE(game.logged("Failed to Initialize the Facebook SDK"));
  // The start with the scene found it not initialised and initialised it again.
  EXPECT_TRUE(localSocialNetwork(game).isInitialized());
}

}  // namespace
}  // namespace cc::testing
