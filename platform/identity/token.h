#pragma once
// Signed tokens: who an identity provider says the bearer is, until when.
// A token is base64url(claims JSON) "." base64url(HMAC-SHA-256 of the first
// part), made and checked with a purpose-bound key of the installation. The
// check is constant-time and refuses a token that is empty, cut short, altered,
// signed with another key or purpose, or past its expiry.
// Token texts are secrets: never log them. Thread-safe (no mutable state).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/identity/installation_key.h"

namespace cc {

// Seconds since the Unix epoch; injectable so tests can move past an expiry.
using WallClock = std::function<int64_t()>;
WallClock systemWallClock();

struct TokenClaims {
  std::string issuer;   // which provider made it ("social", "platform", "session")
  std::string subject;  // the account's id at that provider
  std::string name;     // display name
  std::string email;
  int64_t expires = 0;  // seconds since the epoch

  static TokenClaims of(std::string subject, std::string name, std::string email) {
    TokenClaims c;
    c.subject = std::move(subject);
    c.name = std::move(name);
    c.email = std::move(email);
    return c;
  }
};

enum class TokenStatus { Valid, Empty, Malformed, BadSignature, WrongIssuer, Expired };
std::string_view tokenStatusName(TokenStatus status);

struct TokenCheck {
  TokenStatus status = TokenStatus::Empty;
  TokenClaims claims;  // meaningful only when valid
  bool valid() const { return status == TokenStatus::Valid; }
};

class TokenSigner {
 public:
  TokenSigner(const SigningKey& key, std::string issuer, WallClock clock = systemWallClock());
  TokenSigner(const TokenSigner&) = default;
  TokenSigner& operator=(const TokenSigner&) = delete;
  ~TokenSigner();

  // A token for `claims` (issuer and expiry are set here) valid for `lifetime` seconds.
  std::string issue(TokenClaims claims, int64_t lifetime) const;
  TokenCheck verify(std::string_view token) const;

  int64_t now() const { return clock_(); }

 private:
  SigningKey key_;
  std::string issuer_;
  WallClock clock_;
};

// Ed25519 key pairs for tokens that others verify with the public key alone
// (the online service's ID tokens): same text form, the tag is a signature.
using SigningSeed = std::array<uint8_t, 32>;  // the secret a key pair is made from
using PublicSigningKey = std::array<uint8_t, 32>;

class PublicKeyTokenSigner {
 public:
  PublicKeyTokenSigner(const SigningSeed& seed, std::string issuer, WallClock clock = systemWallClock());
  PublicKeyTokenSigner(const PublicKeyTokenSigner&) = delete;  // holds a secret key
  PublicKeyTokenSigner& operator=(const PublicKeyTokenSigner&) = delete;
  ~PublicKeyTokenSigner();

  std::string issue(TokenClaims claims, int64_t lifetime) const;
  const PublicSigningKey& publicKey() const { return public_; }

 private:
  std::array<uint8_t, 64> secret_;
  PublicSigningKey public_;
  std::string issuer_;
  WallClock clock_;
};

class PublicKeyTokenVerifier {
 public:
  PublicKeyTokenVerifier(const PublicSigningKey& key, std::string issuer, WallClock clock = systemWallClock())
      : key_(key), issuer_(std::move(issuer)), clock_(std::move(clock)) {}
  TokenCheck verify(std::string_view token) const;

 private:
  PublicSigningKey key_;
  std::string issuer_;
  WallClock clock_;
};

}  // namespace cc
