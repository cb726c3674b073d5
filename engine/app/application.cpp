#include "engine/app/application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/engine.h"
#include "engine/ui/ui.h"

namespace cc {

std::string_view platformName(Platform platform) {
  switch (platform) {
    case Platform::Linux:
      return "Linux";
    case Platform::Windows:
      return "Windows";
    case Platform::MacOS:
      return "MacOS";
    case Platform::Android:
      return "Android";
    case Platform::IOS:
      return "IOS";
  }
  return "Linux";
}

namespace {

constexpr size_t kMaxAddress = 4096;

Platform buildPlatform() {
#if defined(__ANDROID__)
  return Platform::Android;
#elif defined(__APPLE__)
  return Platform::MacOS;
#elif defined(_WIN32)
  return Platform::Windows;
#else
  return Platform::Linux;
#endif
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The program's path: as given when it has a slash, else the first executable on PATH.
std::string findProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0 ? program : "";
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace

OpenResult checkAddress(std::string_view address) {
  if (address.empty()) return {false, "empty address"};
  if (address.size() > kMaxAddress) return {false, "address too long"};
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return {false, "address with spaces or control characters"};
  auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {false, "not an address: " + std::string(address)};
  std::string scheme = lower(address.substr(0, colon));
  bool schemeChars = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
  });
  if (!schemeChars || !(scheme[0] >= 'a' && scheme[0] <= 'z'))
    return {false, "not an address: " + std::string(address)};
  if (scheme == "http" || scheme == "https" || scheme == "market") {
    if (address.substr(colon + 1, 2) != "//" || address.size() <= colon + 3)
      return {false, "not an address: " + std::string(address)};
    return {true, {}};
  }
  if (scheme == "mailto") return {true, {}};
  return {false, "addresses of the kind '" + scheme + ":' are not opened"};
}

OpenResult SystemOpener::open(const std::string& address) {
  std::string path = findProgram(program_);
  if (path.empty()) return {false, program_ + " not found"};
  // Everything the children need is made here: after fork only exec and _exit are safe.
  std::vector<char*> argv{path.data(), const_cast<char*>(address.c_str()), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {false, std::string("pipe: ") + std::strerror(errno)};

  pid_t child = ::fork();
  if (child < 0) {
    int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    return {false, std::string("fork: ") + std::strerror(e)};
  }
  if (child == 0) {
    // A middle child that exits at once: the opener is adopted by init, never left a zombie.
    ::close(report[0]);
    pid_t opener = ::fork();
    if (opener == 0) {
      ::execv(argv[0], argv.data());
      int e = errno;
      ssize_t n = ::write(report[1], &e, sizeof e);
      (void)n;
      ::_exit(127);
    }
    ::_exit(opener < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t n;
  while ((n = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "fork: cannot start " + program_};
  if (n == ssize_t(sizeof execError)) return {false, program_ + ": " + std::strerror(execError)};
  return {true, {}};
}

// ---- Application ---------------------------------------------------------------

Application::Application(Engine& engine)
    : engine_(engine),
      opener_(engine.headless() ? std::unique_ptr<AddressOpener>(std::make_unique<RecordingOpener>())
                                : std::make_unique<SystemOpener>()),
      platform_(buildPlatform()) {}

const std::filesystem::path& Application::dataDir() const { return engine_.dataDir(); }

OpenResult Application::openAddress(std::string_view address) {
  OpenResult r = checkAddress(address);
  if (r) r = opener_->open(std::string(address));
  if (!r) engine_.log().warning("cannot open the address: " + r.error);
  return r;
}

void Application::quit() { engine_.quit(); }
bool Application::quitRequested() const { return engine_.quitRequested(); }

int Application::screenWidth() const { return engine_.service<UIScreen>().size.x; }
int Application::screenHeight() const { return engine_.service<UIScreen>().size.y; }
void Application::setScreenSize(int width, int height) {
  engine_.service<UIScreen>().size = {std::max(0, width), std::max(0, height)};
}

}  // namespace cc
