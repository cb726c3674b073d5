#include "platform/identity/installation_key.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/engine.h"
#include "engine/store/data_folder_lock.h"

namespace cc {

namespace {

void initSodium() {
  if (sodium_init() < 0) throw std::runtime_error("the crypto library cannot start");
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool readKey(const std::filesystem::path& file, SigningKey& key) {
  Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
  if (f.fd < 0) return false;
  struct stat st {};
  if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(key.size())) return false;
  if ((st.st_mode & 077) != 0) ::fchmod(f.fd, 0600);  // someone loosened it: close it again
  return ::read(f.fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
}

std::string failure(const char* what, const std::filesystem::path& p) {
  return std::string(what) + " " + p.string() + ": " + std::strerror(errno);
}

// Writes a fresh key to a private temporary file, then links it in place: a
// crash leaves no half key, and of two racing processes the first one wins
// (the other finds the file there and reads it).
void writeKey(const std::filesystem::path& file) {
  SigningKey key;
  randombytes_buf(key.data(), key.size());
  auto temp = file;
  temp += ".tmp" + std::to_string(::getpid());
  {
    Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (f.fd < 0) throw std::runtime_error(failure("cannot write", temp));
    bool ok = ::write(f.fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(f.fd) == 0;
    sodium_memzero(key.data(), key.size());
    if (!ok) {
      ::unlink(temp.c_str());
      throw std::runtime_error(failure("cannot write", temp));
    }
  }
  int linked = ::link(temp.c_str(), file.c_str());
  int linkError = errno;
  ::unlink(temp.c_str());
  if (linked != 0 && linkError != EEXIST) {
    errno = linkError;
    throw std::runtime_error(failure("cannot place", file));
  }
}

}  // namespace

InstallationKey InstallationKey::loadOrCreate(const std::filesystem::path& file) {
  initSodium();
  SigningKey key{};
  if (!readKey(file, key)) {
    // A file that is there but holds no key (cut short by a crash) is replaced.
    if (std::filesystem::is_regular_file(file)) std::filesystem::remove(file);
    writeKey(file);
    if (!readKey(file, key)) throw std::runtime_error(failure("cannot read", file));
  }
  InstallationKey out(key);
  sodium_memzero(key.data(), key.size());
  return out;
}

std::unique_ptr<InstallationKey> InstallationKey::createDefault(Engine& engine) {
  return std::make_unique<InstallationKey>(loadOrCreate(lockedDataDir(engine) / "installation.key"));
}

InstallationKey::InstallationKey(const SigningKey& master) : master_(master) { initSodium(); }

InstallationKey::~InstallationKey() { sodium_memzero(master_.data(), master_.size()); }

SigningKey InstallationKey::derive(KeyPurpose purpose) const {
  static_assert(crypto_kdf_KEYBYTES == sizeof(SigningKey));
  SigningKey sub;
  crypto_kdf_derive_from_key(sub.data(), sub.size(), static_cast<uint64_t>(purpose), "ccubikey", master_.data());
  return sub;
}

}  // namespace cc
