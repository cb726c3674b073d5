#pragma once
// A strict HTTP/1.1 server for the open internet, on Boost.Asio with Boost.Beast's
// parser: a few threads serve every connection, so a slow client holds a socket,
// never a thread.
//
// - One deadline covers a whole request, from its first byte (or the end of the
//   answer before it, on a kept-alive connection) to its last body byte, and
//   another covers writing the answer: a client that trickles bytes is cut off.
// - Open connections are capped per address and in all; one over the cap gets
//   503 and is closed.
// - Framing is checked: two Content-Length fields (even equal), a length that
//   is not plain digits, or a Transfer-Encoding other than "chunked" gets 400;
//   a body over the cap 413; then the connection closes.
// - Keep-alive and pipelining: requests on one connection are answered one
//   after another, in the order they came.
// Threading: each connection is served by one of `threads` threads, which
// serve many connections each; the handler runs there, many at once on
// different threads. It may block (a database call): the other connections of
// its thread wait meanwhile, none of the rest do. run() serves until stop().

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cc::server {

struct HttpRequest {
  std::string method;
  std::string target;  // as sent: path and query, still percent-encoded
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string remoteAddress;

  // The first header called `name` (any case), or empty.
  std::string header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpLimits {
  size_t threads = 8;
  size_t maxBody = 16 * 1024;
  size_t maxHeader = 8 * 1024;
  std::chrono::milliseconds deadline{5000};  // for a whole request, and for its answer
  size_t maxConnections = 10000;
  size_t maxConnectionsPerAddress = 256;
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // What to answer a request refused before it reached the handler (400, 413,
  // 503): `target` is what was read of it, maybe nothing.
  using Refusal = std::function<HttpResponse(int status, std::string_view target)>;

  HttpServer(HttpLimits limits, Handler handler, Refusal refusal);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;  // owns sockets and threads
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on `address`:`port` (0: any free port); returns the port. Throws
  // std::runtime_error when it cannot.
  int bind(const std::string& address, int port);
  void run();   // serves on limits.threads threads (this one among them) until stop()
  void stop();  // from any thread; open connections are closed

  struct Impl;  // the connections reach it; not for callers

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace cc::server
