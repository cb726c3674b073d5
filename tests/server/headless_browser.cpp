#include "headless_browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace cc::testing {

namespace {

using Json = nlohmann::json;
constexpr auto kTimeout = std::chrono::seconds(60);

std::string fromBase64(const std::string& in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
  };
  std::string out;
  int bits = 0, acc = 0;
  for (char c : in) {
    int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | v;
    bits += 6;
    if (bits >= 8) out += char((acc >> (bits -= 8)) & 0xFF);
  }
  return out;
}

}  // namespace

std::string HeadlessBrowser::program() {
  for (const char* p : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(p, X_OK) == 0) return p;
  return {};
}

HeadlessBrowser::HeadlessBrowser() {
  std::string exe = program();
  if (exe.empty()) throw std::runtime_error("chromium is not installed (scripts/deps installs it)");
  int in[2], out[2];  // in: we write, the browser reads on fd 3; out: it writes on fd 4
  if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("no pipe for the browser");
  std::vector<std::string> args = {exe,
                                   "--headless",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile_.path().string(),
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-extensions",
                                   "--disable-domain-reliability",
                                   "--no-pings",
                                   "--hide-scrollbars",
                                   "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                                   "about:blank"};
  // Only our own pages on 127.0.0.1 are opened; its sandbox refuses root and
  // needs namespaces that CI containers often lack.
  args.insert(args.begin() + 1, "--no-sandbox");
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(in[0], 3);
    ::dup2(out[1], 4);
    for (int fd : {in[0], in[1], out[0], out[1]})
      if (fd > 4) ::close(fd);
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  toBrowser_ = in[1];
  fromBrowser_ = out[0];
  deadline_ = std::chrono::steady_clock::now() + kTimeout;
  std::string target = call("Target.createTarget", {{"url", "about:blank"}}, false)["targetId"];
  session_ = call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false)["sessionId"];
  call("Page.enable", Json::object());
}

HeadlessBrowser::~HeadlessBrowser() {
  if (toBrowser_ >= 0) ::close(toBrowser_);  // the browser quits when its pipe closes
  if (fromBrowser_ >= 0) ::close(fromBrowser_);
  if (pid_ > 0) {
    for (int i = 0; i < 50 && ::waitpid(pid_, nullptr, WNOHANG) == 0; i++) ::usleep(100'000);
    if (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
}

void HeadlessBrowser::open(const std::string& url, int width, int height, bool mobile) {
  deadline_ = std::chrono::steady_clock::now() + kTimeout;
  call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
  Json r = call("Page.navigate", {{"url", url}});
  if (r.contains("errorText"))
    throw std::runtime_error("the browser could not open " + url + ": " + r["errorText"].get<std::string>());
  waitForEvent("Page.loadEventFired");
}

Json HeadlessBrowser::evaluate(const std::string& expression) {
  Json r = call("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
  if (r.contains("exceptionDetails")) throw std::runtime_error("the page threw on: " + expression);
  return r["result"].value("value", Json());
}

void HeadlessBrowser::evaluateAndWaitForLoad(const std::string& script) {
  deadline_ = std::chrono::steady_clock::now() + kTimeout;
  evaluate(script);
  waitForEvent("Page.loadEventFired");
}

void HeadlessBrowser::screenshot(const std::filesystem::path& file) {
  Json r = call("Page.captureScreenshot", {{"format", "png"}, {"captureBeyondViewport", false}});
  std::ofstream(file, std::ios::binary) << fromBase64(r["data"]);
}

Json HeadlessBrowser::call(const std::string& method, Json params, bool onPage) {
  int id = nextId_++;
  Json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
  if (onPage) message["sessionId"] = session_;
  std::string text = message.dump();
  text.push_back('\0');
  for (size_t sent = 0; sent < text.size();) {
    ssize_t n = ::write(toBrowser_, text.data() + sent, text.size() - sent);
    if (n <= 0) throw std::runtime_error("the browser went away");
    sent += size_t(n);
  }
  for (;;) {
    Json reply = receive();
    if (reply.value("id", 0) != id) continue;
    if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
    return reply["result"];
  }
}

void HeadlessBrowser::waitForEvent(const std::string& method) {
  for (;;)
    if (receive().value("method", "") == method) return;
}

Json HeadlessBrowser::receive() {
  for (;;) {
    if (auto end = pending_.find('\0'); end != std::string::npos) {
      Json message = Json::parse(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      return message;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    pollfd p{fromBrowser_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
      throw std::runtime_error("the browser did not answer in time");
    char buf[65536];
    ssize_t n = ::read(fromBrowser_, buf, sizeof buf);
    if (n <= 0) throw std::runtime_error("the browser went away");
    pending_.append(buf, size_t(n));
  }
}

}  // namespace cc::testing
