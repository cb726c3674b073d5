#include "platform/identity/token.h"

#include <sodium.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace cc {

namespace {

constexpr size_t kMacBytes = crypto_auth_hmacsha256_BYTES;
constexpr size_t kMaxTokenBytes = 8192;  // a bigger "token" is garbage, not worth decoding
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string toBase64(const unsigned char* data, size_t size) {
  std::string out(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, kBase64);
  out.resize(out.size() - 1);  // the encoder counts its terminating zero
  return out;
}

std::optional<std::string> fromBase64(std::string_view text) {
  std::string out(text.size() * 3 / 4 + 3, '\0');
  size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &size, &end, kBase64) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(size);
  return out;
}

std::string textField(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void mac(const SigningKey& key, std::string_view body, unsigned char out[kMacBytes]) {
  crypto_auth_hmacsha256(out, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key.data());
}

}  // namespace

namespace {

// Splits "body.tag" and decodes the tag; none when the shape is wrong.
std::optional<std::pair<std::string_view, std::string>> splitToken(std::string_view token, size_t tagBytes) {
  auto dot = token.find('.');
  if (token.size() > kMaxTokenBytes || dot == std::string_view::npos) return std::nullopt;
  auto tag = fromBase64(token.substr(dot + 1));
  if (!tag || tag->size() != tagBytes) return std::nullopt;
  return std::pair{token.substr(0, dot), std::move(*tag)};
}

std::string encodeClaims(const std::string& issuer, const TokenClaims& claims, int64_t expires) {
  nlohmann::json j = {
      {"iss", issuer}, {"sub", claims.subject}, {"name", claims.name}, {"email", claims.email}, {"exp", expires}};
  std::string payload = j.dump();
  return toBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
}

// Reads the claims of a body whose signature was already checked.
TokenCheck readClaims(std::string_view body, const std::string& issuer, int64_t now) {
  TokenCheck out;
  out.status = TokenStatus::Malformed;
  auto payload = fromBase64(body);
  if (!payload) return out;
  auto j = nlohmann::json::parse(*payload, nullptr, false);
  if (!j.is_object() || !j.value("iss", nlohmann::json()).is_string() ||
      !j.value("sub", nlohmann::json()).is_string() || !j.value("exp", nlohmann::json()).is_number_integer())
    return out;
  out.claims.issuer = j["iss"].get<std::string>();
  out.claims.subject = j["sub"].get<std::string>();
  out.claims.name = textField(j, "name");
  out.claims.email = textField(j, "email");
  out.claims.expires = j["exp"].get<int64_t>();
  if (out.claims.issuer != issuer) {
    out.status = TokenStatus::WrongIssuer;
  } else if (out.claims.subject.empty()) {
    out.status = TokenStatus::Malformed;
  } else if (now >= out.claims.expires) {
    out.status = TokenStatus::Expired;
  } else {
    out.status = TokenStatus::Valid;
  }
  if (!out.valid()) out.claims = {};
  return out;
}

}  // namespace

WallClock systemWallClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  };
}

std::string_view tokenStatusName(TokenStatus status) {
  switch (status) {
    case TokenStatus::Valid:
      return "valid";
    case TokenStatus::Empty:
      return "empty";
    case TokenStatus::Malformed:
      return "malformed";
    case TokenStatus::BadSignature:
      return "bad signature";
    case TokenStatus::WrongIssuer:
      return "wrong issuer";
    case TokenStatus::Expired:
      return "expired";
  }
  return "unknown";
}

TokenSigner::TokenSigner(const SigningKey& key, std::string issuer, WallClock clock)
    : key_(key), issuer_(std::move(issuer)), clock_(std::move(clock)) {}

TokenSigner::~TokenSigner() { sodium_memzero(key_.data(), key_.size()); }

std::string TokenSigner::issue(TokenClaims claims, int64_t lifetime) const {
  std::string body = encodeClaims(issuer_, claims, now() + lifetime);
  unsigned char tag[kMacBytes];
  mac(key_, body, tag);
  return body + "." + toBase64(tag, kMacBytes);
}

TokenCheck TokenSigner::verify(std::string_view token) const {
  TokenCheck out;
  if (token.empty()) return out;
  out.status = TokenStatus::Malformed;
  auto parts = splitToken(token, kMacBytes);
  if (!parts) return out;
  auto& [body, tag] = *parts;
  // The MAC is checked before anything of the body is read.
  if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(tag.data()),
                                    reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                                    key_.data()) != 0) {
    out.status = TokenStatus::BadSignature;
    return out;
  }
  return readClaims(body, issuer_, now());
}

PublicKeyTokenSigner::PublicKeyTokenSigner(const SigningSeed& seed, std::string issuer, WallClock clock)
    : issuer_(std::move(issuer)), clock_(std::move(clock)) {
  if (sodium_init() < 0) throw std::runtime_error("the crypto library cannot start");
  crypto_sign_seed_keypair(public_.data(), secret_.data(), seed.data());
}

PublicKeyTokenSigner::~PublicKeyTokenSigner() { sodium_memzero(secret_.data(), secret_.size()); }

std::string PublicKeyTokenSigner::issue(TokenClaims claims, int64_t lifetime) const {
  std::string body = encodeClaims(issuer_, claims, clock_() + lifetime);
  unsigned char sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(), secret_.data());
  return body + "." + toBase64(sig, sizeof sig);
}

TokenCheck PublicKeyTokenVerifier::verify(std::string_view token) const {
  TokenCheck out;
  if (token.empty()) return out;
  out.status = TokenStatus::Malformed;
  auto parts = splitToken(token, crypto_sign_BYTES);
  if (!parts) return out;
  auto& [body, sig] = *parts;
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.data()),
                                  reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data()) != 0) {
    out.status = TokenStatus::BadSignature;
    return out;
  }
  return readClaims(body, issuer_, clock_());
}

}  // namespace cc
