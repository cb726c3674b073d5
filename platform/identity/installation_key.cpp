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
#include "engine/store/atomic_writer.h"
#include "engine/store/data_folder_lock.h"
#include "engine/store/disk.h"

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

enum class KeyFile { Read, Absent, WrongSize, Unreadable };

// Tells a missing key from one that is there but cannot be read (the player's
// sign-ins hang on it: such a file is never replaced) and from a file cut short.
KeyFile readKey(const std::filesystem::path& file, SigningKey& key, std::string& why) {
  // Without blocking: a pipe in the key's place would otherwise wait for a writer for ever.
  Fd f{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)};
  if (f.fd < 0) {
    if (errno == ENOENT) return KeyFile::Absent;
    why = std::strerror(errno);
    return KeyFile::Unreadable;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    why = std::strerror(errno);
    return KeyFile::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return KeyFile::Unreadable;
  }
  if (st.st_size != static_cast<off_t>(key.size())) {
    why = std::to_string(st.st_size) + " bytes instead of " + std::to_string(key.size());
    return KeyFile::WrongSize;
  }
  if ((st.st_mode & 077) != 0) ::fchmod(f.fd, 0600);  // someone loosened it: close it again
  const ssize_t n = ::read(f.fd, key.data(), key.size());
  if (n == static_cast<ssize_t>(key.size())) return KeyFile::Read;
  why = n < 0 ? std::strerror(errno) : "read short";
  return KeyFile::Unreadable;
}

// The stores' disk, making files only their owner can read.
class PrivateDisk : public SystemDisk {
 public:
  std::error_code create(const std::filesystem::path& path, int& fd) override {
    do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? std::error_code(errno, std::generic_category()) : std::error_code{};
  }
};

// A fresh key through the stores' atomic writer: a crash leaves no half key.
void writeKey(AtomicWriter& writer, const std::string& name) {
  SigningKey key;
  randombytes_buf(key.data(), key.size());
  const WriteResult written =
      writer.replace(name, std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
  sodium_memzero(key.data(), key.size());
  if (!written)
    throw std::runtime_error("cannot write " + (writer.folder() / name).string() + ": " + written.description());
}

}  // namespace

InstallationKey InstallationKey::loadOrCreate(const std::filesystem::path& file, Log* log) {
  initSodium();
  SigningKey key{};
  std::string why;
  KeyFile found = readKey(file, key, why);
  if (found == KeyFile::Unreadable)
    throw std::runtime_error("cannot read the installation key " + file.string() + ": " + why +
                             "; move it out of the way to start with a new key (sign-ins made with the old one "
                             "are then not recognised)");
  if (found != KeyFile::Read) {
    PrivateDisk disk;
    AtomicWriter writer(disk, file.parent_path());
    const std::string name = file.filename().string();
    writer.removeLeftovers(name);
    if (found == KeyFile::WrongSize) {
      // Cut short by a crash or a bad copy: kept, in case it can be mended, never deleted.
      std::error_code ec;
      const auto aside = writer.keepAside(name, ec);
      if (ec)
        throw std::runtime_error("cannot move the damaged installation key " + file.string() +
                                 " aside: " + ec.message());
      if (log)
        log->warning("the installation key " + file.string() + " was damaged (" + why + "); kept as " + aside.string() +
                     ", and a new one is made: earlier sign-ins are not recognised");
    }
    writeKey(writer, name);
    found = readKey(file, key, why);
    if (found != KeyFile::Read)
      throw std::runtime_error("cannot read the installation key " + file.string() + ": " + why);
  }
  InstallationKey out(key);
  sodium_memzero(key.data(), key.size());
  return out;
}

std::unique_ptr<InstallationKey> InstallationKey::createDefault(Engine& engine) {
  return std::make_unique<InstallationKey>(loadOrCreate(lockedDataDir(engine) / "installation.key", &engine.log()));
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
