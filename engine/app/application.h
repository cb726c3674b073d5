#pragma once
// The running program as the game sees it: its persistent data folder, the
// platform it runs on, the screen's size, quitting, and opening an address
// (a web page, a store page, a mail) in the system.
//
// Not the frontend: the window, the event loop and the command line belong to
// app/. Opening an address never goes through a shell: the address is checked
// and handed to the opener as one argument. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cc {

class Engine;

enum class Platform { Linux, Windows, MacOS, Android, IOS };
std::string_view platformName(Platform platform);  // "Linux", "Windows", "MacOS", "Android", "IOS"

// The outcome of asking the system to open an address.
struct OpenResult {
  bool ok = false;
  std::string error;  // empty when ok
  explicit operator bool() const { return ok; }
};

// Schemes the game may open: http, https, mailto, market. Anything else
// (file:, a bare path, an option-like "-x", spaces or control characters) is
// refused, so a scene setting can never start a local program.
OpenResult checkAddress(std::string_view address);

class AddressOpener {
 public:
  virtual ~AddressOpener() = default;
  // Hands a checked address to the system; returns once it was handed over.
  virtual OpenResult open(const std::string& address) = 0;
};

// Runs `program address` (xdg-open by default, found on PATH) as a detached
// process, with fork and exec: no shell sees the address.
class SystemOpener : public AddressOpener {
 public:
  explicit SystemOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  OpenResult open(const std::string& address) override;

 private:
  std::string program_;
};

// Keeps the addresses instead of opening them (tests and headless runs).
class RecordingOpener : public AddressOpener {
 public:
  OpenResult open(const std::string& address) override {
    opened.push_back(address);
    return {true, {}};
  }
  std::vector<std::string> opened;
};

class Application {
 public:
  // A headless engine records the addresses it is asked to open; one with a
  // window opens them with the system.
  explicit Application(Engine& engine);

  const std::filesystem::path& dataDir() const;

  // Checks the address, then opens it; a refused or failed open is logged as a warning.
  OpenResult openAddress(std::string_view address);
  AddressOpener& opener() { return *opener_; }
  void setOpener(std::unique_ptr<AddressOpener> opener) { opener_ = std::move(opener); }

  // Asks the frontend to stop after this frame.
  void quit();
  bool quitRequested() const;

  Platform platform() const { return platform_; }
  std::string_view platformName() const { return cc::platformName(platform_); }
  bool isMobile() const { return platform_ == Platform::Android || platform_ == Platform::IOS; }
  void setPlatform(Platform platform) { platform_ = platform; }  // tests play a phone

  // The screen (window) size in pixels, shared with the UI canvas.
  int screenWidth() const;
  int screenHeight() const;
  void setScreenSize(int width, int height);  // the frontend, on a resize

 private:
  Engine& engine_;
  std::unique_ptr<AddressOpener> opener_;
  Platform platform_;
};

}  // namespace cc
