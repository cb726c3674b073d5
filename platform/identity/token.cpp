#include "platform/identity/token.h"

#include <sodium.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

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

WallClock systemWallClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  };
}

std::string_view tokenStatusName(TokenStatus status) {
  switch (status) {
    case TokenStatus::Valid: return "valid";
    case TokenStatus::Empty: return "empty";
    case TokenStatus::Malformed: return "malformed";
    case TokenStatus::BadSignature: return "bad signature";
    case TokenStatus::WrongIssuer: return "wrong issuer";
    case TokenStatus::Expired: return "expired";
  }
  return "unknown";
}

TokenSigner::TokenSigner(const SigningKey& key, std::string issuer, WallClock clock)
    : key_(key), issuer_(std::move(issuer)), clock_(std::move(clock)) {}

TokenSigner::~TokenSigner() { sodium_memzero(key_.data(), key_.size()); }

std::string TokenSigner::issue(TokenClaims claims, int64_t lifetime) const {
  nlohmann::json j = {{"iss", issuer_},
                      {"sub", claims.subject},
                      {"name", claims.name},
                      {"email", claims.email},
                      {"exp", now() + lifetime}};
  std::string payload = j.dump();
  std::string body = toBase64(reinterpret_cast<const unsigned char*>(payload.data()), payload.size());
  unsigned char tag[kMacBytes];
  mac(key_, body, tag);
  return body + "." + toBase64(tag, kMacBytes);
}

TokenCheck TokenSigner::verify(std::string_view token) const {
  TokenCheck out;
  if (token.empty()) return out;
  out.status = TokenStatus::Malformed;
  auto dot = token.find('.');
  if (token.size() > kMaxTokenBytes || dot == std::string_view::npos) return out;
  std::string_view body = token.substr(0, dot);
  auto tag = fromBase64(token.substr(dot + 1));
  if (!tag || tag->size() != kMacBytes) return out;

  // The MAC is checked before anything of the body is read.
  if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(tag->data()),
                                    reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data()) != 0) {
    out.status = TokenStatus::BadSignature;
    return out;
  }
  auto payload = fromBase64(body);
  if (!payload) return out;
  auto j = nlohmann::json::parse(*payload, nullptr, false);
  if (!j.is_object() || !j.value("iss", nlohmann::json()).is_string() || !j.value("sub", nlohmann::json()).is_string() ||
      !j.value("exp", nlohmann::json()).is_number_integer())
    return out;
  out.claims.issuer = j["iss"].get<std::string>();
  out.claims.subject = j["sub"].get<std::string>();
  out.claims.name = textField(j, "name");
  out.claims.email = textField(j, "email");
  out.claims.expires = j["exp"].get<int64_t>();
  if (out.claims.issuer != issuer_) {
    out.status = TokenStatus::WrongIssuer;
  } else if (out.claims.subject.empty()) {
    out.status = TokenStatus::Malformed;
  } else if (now() >= out.claims.expires) {
    out.status = TokenStatus::Expired;
  } else {
    out.status = TokenStatus::Valid;
  }
  if (!out.valid()) out.claims = {};
  return out;
}

}  // namespace cc
