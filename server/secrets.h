#pragma once
// Random bytes and their hex form, for the service's ids and stored secrets.

#include <string>
#include <string_view>

namespace cc::server {

std::string randomBytes(size_t n);
std::string randomId();  // 32 hex digits (128 random bits)
std::string toHex(std::string_view bytes);
std::string fromHex(std::string_view hex);  // empty when not hex
// A short fixed-size digest of a device secret, so the store never holds the secret itself.
std::string secretHash(std::string_view secret);

}  // namespace cc::server
