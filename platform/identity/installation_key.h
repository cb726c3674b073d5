#pragma once
// The installation's secret: 32 random bytes made once per data folder and kept
// in a file only its owner can read. Token signers take purpose-bound keys
// derived from it, so a token made for one purpose never passes for another.
// Not a key store for anything else. Thread-safe once made (it never changes).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace cc {

class Engine;
class Log;

using SigningKey = std::array<uint8_t, 32>;

// What a derived key is for; each purpose gets its own key.
enum class KeyPurpose : uint64_t { SocialNetworkToken = 1, PlatformAccountToken = 2, Session = 3, DeviceAccount = 4 };

class InstallationKey {
 public:
  // Reads `file`, or makes it (owner-only permissions) when it is missing. A
  // file of the wrong size is kept aside as "<file>.corrupt" (a warning on `log`)
  // and a new key made; one that is there but cannot be read is never replaced.
  // Throws std::runtime_error naming the file when it cannot be read or written.
  static InstallationKey loadOrCreate(const std::filesystem::path& file, Log* log = nullptr);
  // The engine's key: "installation.key" in its data folder.
  static std::unique_ptr<InstallationKey> createDefault(Engine& engine);

  explicit InstallationKey(const SigningKey& master);
  InstallationKey(const InstallationKey& other) : master_(other.master_) {}
  InstallationKey& operator=(const InstallationKey&) = delete;
  ~InstallationKey();

  SigningKey derive(KeyPurpose purpose) const;

 private:
  SigningKey master_;
};

}  // namespace cc
