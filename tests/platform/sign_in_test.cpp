#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include "cloud_helpers.h"
#include "platform/identity/platform_account_sdk.h"
#include "tests/engine/store/files.h"

namespace cc::testing {
namespace {

constexpr int kB64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string decode(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t n = 0;
  EXPECT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                              nullptr, &n, nullptr, kB64),
            0);
  out.resize(n);
  return out;
}

std::string encode(std::string_view bin) {
  std::string out(sodium_base64_ENCODED_LEN(bin.size(), kB64), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bin.data()), bin.size(), kB64);
  out.pop_back();
  return out;
}

std::string flipMacBit(const std::string& token) {
  auto dot = token.find('.');
  std::string mac = decode(token.substr(dot + 1));
  mac[7] = static_cast<char>(mac[7] ^ 0x10);
  return token.substr(0, dot + 1) + encode(mac);
}

std::string changeSubject(const std::string& token, const std::string& subject) {
  auto dot = token.find('.');
  auto claims = nlohmann::json::parse(decode(token.substr(0, dot)));
  claims["sub"] = subject;
  return encode(claims.dump()) + token.substr(dot);
}

TEST(SignIn, ForgedAlteredExpiredEmptyOrTruncatedTokensAreRefused) {
  TestGame game;
  auto& cloud = game->service<CloudService>();
  auto& key = game->service<InstallationKey>();
  std::string good = socialToken(game, "fb-anna", "Anna");
  ASSERT_FALSE(good.empty());

  auto now = systemWallClock();
  TokenSigner past(key.derive(KeyPurpose::SocialNetworkToken), "social", [now] { return now() - 7200; });
  SigningKey otherMaster{};
  otherMaster[0] = 1;
  TokenSigner otherInstallation(InstallationKey(otherMaster).derive(KeyPurpose::SocialNetworkToken), "social");
  TokenSigner session(key.derive(KeyPurpose::Session), "session");
  auto claims = TokenClaims::of("fb-anna", "Anna", "");

  struct Case {
    const char* what;
    Credential credential;
  };
  std::vector<Case> cases = {
      {"flipped MAC bit", Credential::fromSocialNetwork(flipMacBit(good))},
      {"changed user id", Credential::fromSocialNetwork(changeSubject(good, "fb-bruno"))},
      {"expired", Credential::fromSocialNetwork(past.issue(claims, 3600))},
      {"empty", Credential::fromSocialNetwork("")},
      {"truncated", Credential::fromSocialNetwork(good.substr(0, good.size() - 4))},
      {"without its MAC", Credential::fromSocialNetwork(good.substr(0, good.find('.') + 1))},
      {"garbage", Credential::fromSocialNetwork("not-a-token")},
      {"another installation's key", Credential::fromSocialNetwork(otherInstallation.issue(claims, 3600))},
      {"a session token", Credential::fromSocialNetwork(session.issue(claims, 3600))},
      {"social token as a platform ID token", Credential::fromPlatformAccount(good)},
  };
  for (auto& c : cases) {
    std::string token = c.credential.token;
    auto r = signIn(game, std::move(c.credential));
    EXPECT_EQ(r.status, CloudStatus::InvalidCredential) << c.what;
    EXPECT_FALSE(cloud.currentUser()) << c.what;
    if (token.size() > 8) {
      for (auto& line : game.log().lines) EXPECT_EQ(line.text.find(token), std::string::npos) << c.what;
    }
  }

  auto r = signIn(game, Credential::fromSocialNetwork(good));
  ASSERT_TRUE(r.ok()) << r.description;
  EXPECT_EQ(r.value.displayName, "Anna");
  for (auto& line : game.log().lines) EXPECT_EQ(line.text.find(good), std::string::npos);
}

TEST(SignIn, EachProviderAccountKeepsItsOwnUserId) {
  TestGame game;
  auto first = signInAs(game, "same-id", "Anna");
  EXPECT_EQ(signInAs(game, "same-id", "Anna B.").userId, first.userId);  // same account, name refreshed
  EXPECT_EQ(game->service<CloudService>().currentUser()->displayName, "Anna B.");

  auto& platform = localPlatformAccount(game);
  platform.setDeviceAccount(PlatformAccount{"same-id", "Anna", "anna@example.org"});
  platform.setConfiguration(
      {.webClientId = "client", .useGamesAccount = false, .requestIdToken = true, .requestEmail = true});
  std::optional<PlatformSignInResult> result;
  platform.signIn([&](const PlatformSignInResult& r) { result = r; });
  game.frames(1);
  ASSERT_TRUE(result && result->outcome == PlatformSignInResult::Outcome::Succeeded);
  auto viaPlatform = signIn(game, Credential::fromPlatformAccount(result->idToken));
  ASSERT_TRUE(viaPlatform.ok()) << viaPlatform.description;
  EXPECT_NE(viaPlatform.value.userId, first.userId);  // another provider's account is another player
  EXPECT_EQ(viaPlatform.value.provider, "platform");

  platform.setConfiguration(
      {.webClientId = "client", .useGamesAccount = true, .requestIdToken = false, .requestEmail = false});
  platform.signIn([&](const PlatformSignInResult& r) { result = r; });
  game.frames(1);
  EXPECT_TRUE(result->idToken.empty());  // a games-account sign-in yields no ID token
  EXPECT_EQ(signIn(game, Credential::fromPlatformAccount(result->idToken)).status, CloudStatus::InvalidCredential);
}

TEST(SignIn, TheInstallationKeyIsPrivateAndStable) {
  TempDir dir;
  SigningKey first;
  {
    TestGame game({.dataDir = dir.path()});
    first = game->service<InstallationKey>().derive(KeyPurpose::Session);
    game->service<CloudService>();
  }
  struct stat st {};
  ASSERT_EQ(::stat((dir.path() / "installation.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir.path() / "cloud.sqlite3").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);
  TestGame game({.dataDir = dir.path()});
  EXPECT_EQ(game->service<InstallationKey>().derive(KeyPurpose::Session), first);
  EXPECT_NE(game->service<InstallationKey>().derive(KeyPurpose::SocialNetworkToken), first);
}

// A token is good up to the second before its expiry, and not at it.
TEST(SignIn, ATokenExpiresAtItsExpirySecondExactly) {
  SigningKey master{};
  int64_t now = 1000;
  TokenSigner signer(InstallationKey(master).derive(KeyPurpose::Session), "session", [&] { return now; });
  const std::string token = signer.issue(TokenClaims::of("u1", "Anna", ""), 60);
  struct Case {
    int64_t at;
    bool valid;
  } cases[] = {{1000, true}, {1059, true}, {1060, false}, {1061, false}};
  for (const Case& c : cases) {
    now = c.at;
    const TokenCheck check = signer.verify(token);
    EXPECT_EQ(check.valid(), c.valid) << c.at;
    if (!c.valid) EXPECT_EQ(check.status, TokenStatus::Expired) << c.at;
  }
}

// The key is what signs the player in: it is never deleted. A key file cut
// short is kept aside before a new one is made; one that cannot be read stops.
TEST(SignIn, ADamagedInstallationKeyIsKeptAsideAndAnUnreadableOneIsNeverReplaced) {
  for (size_t size : {size_t(0), size_t(5), size_t(33)}) {
    TempDir dir;
    const auto file = dir.path() / "installation.key";
    const std::string damaged(size, 'k');
    writeFile(file, damaged);
    TestGame game({.dataDir = dir.path()});
    game->service<InstallationKey>();
    EXPECT_EQ(readFile(dir.path() / "installation.key.corrupt"), damaged) << size;
    EXPECT_EQ(std::filesystem::file_size(file), 32u) << size;
    EXPECT_TRUE(game.log().contains(LogLevel::Warning, "installation.key.corrupt")) << size;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }

  TempDir dir;
  const auto file = dir.path() / "installation.key";
  std::filesystem::create_directory(file);  // cannot be read as a file
  EXPECT_THROW(
      {
        try {
          InstallationKey::loadOrCreate(file);
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_directory(file));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // nothing else made

  // A link in the key's place is not followed, nor deleted: the key it leads to may be the player's.
  TempDir linked;
  const auto elsewhere = linked.path() / "elsewhere.key";
  writeFile(elsewhere, std::string(32, 'k'));
  const auto link = linked.path() / "installation.key";
  std::filesystem::create_symlink(elsewhere, link);
  EXPECT_THROW(InstallationKey::loadOrCreate(link), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(elsewhere), std::string(32, 'k'));

  // Nor is a pipe waited on.
  TempDir piped;
  const auto pipe = piped.path() / "installation.key";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(InstallationKey::loadOrCreate(pipe), std::runtime_error);
  EXPECT_EQ(std::filesystem::status(pipe).type(), std::filesystem::file_type::fifo);
}

}  // namespace
}  // namespace cc::testing
