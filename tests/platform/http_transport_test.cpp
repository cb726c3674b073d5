// The networked cloud's transport meets a server that answers with JSON nested
// far deeper than any call: the answer is taken as no JSON at all, so nothing
// the game does with it walks a few hundred thousand levels by recursion.
#include "platform/cloud/http_transport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

namespace cc {
namespace {

TEST(HttpTransport, AnAnswerNestedTooDeepIsNoJson) {
  httplib::Server server;
  server.Post("/deep", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"v\":" + std::string(300'000, '[') + std::string(300'000, ']') + "}", "application/json");
  });
  server.Post("/fine", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"v\":" + std::string(60, '[') + std::string(60, ']') + "}", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listening([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  {  // closes its connection before the server stops
    HttpTransport transport("http://127.0.0.1:" + std::to_string(port), std::chrono::seconds(30));
    const HttpAnswer deep = transport.post("/deep", CloudValue::object());
    EXPECT_TRUE(deep.reached);
    EXPECT_EQ(deep.status, 200);
    EXPECT_TRUE(deep.body.is_null());
    const HttpAnswer kept = deep;  // a copy walks the whole value
    EXPECT_TRUE(kept.body.is_null());
    const HttpAnswer fine = transport.post("/fine", CloudValue::object());
    EXPECT_TRUE(fine.body.is_object());
  }

  server.stop();
  listening.join();
}

}  // namespace
}  // namespace cc
