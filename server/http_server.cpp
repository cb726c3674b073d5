#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace cc::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {
constexpr int kListenBacklog = 4096;
constexpr std::chrono::seconds kDrainAfterRefusal{1};
constexpr std::chrono::milliseconds kAcceptRetry{20};  // after running out of file descriptors

bool same(std::string_view a, std::string_view b) {
  return beast::iequals(beast::string_view(a.data(), a.size()), beast::string_view(b.data(), b.size()));
}
std::string_view view(beast::string_view s) { return {s.data(), s.size()}; }
}  // namespace

std::string HttpRequest::header(std::string_view name) const {
  for (auto& [n, v] : headers)
    if (same(n, name)) return v;
  return {};
}

struct HttpServer::Impl {
  Impl(HttpLimits l, Handler h, Refusal r) : limits(l), handler(std::move(h)), refusal(std::move(r)) {}

  HttpLimits limits;
  Handler handler;
  Refusal refusal;
  std::mutex mutex;
  size_t open = 0;
  std::unordered_map<std::string, size_t> perAddress;
  // One context per serving thread: a connection lives on one of them, so its
  // reads, its handler and its answer run on one thread with no hand-over
  // (each costs a wake-up, which a busy machine makes dear). Last, so that
  // they go first: their pending handlers own the sessions, which give their
  // places back to the counts above as they go.
  std::vector<std::unique_ptr<asio::io_context>> contexts = makeContexts(limits.threads);
  size_t nextContext = 0;  // touched by the accepting thread only
  asio::io_context& io = *contexts.front();
  tcp::acceptor acceptor{io};
  asio::steady_timer retry{io};

  static std::vector<std::unique_ptr<asio::io_context>> makeContexts(size_t n) {
    std::vector<std::unique_ptr<asio::io_context>> out;
    for (size_t i = 0; i < std::max<size_t>(n, 1); i++) out.push_back(std::make_unique<asio::io_context>(1));
    return out;
  }

  void accept();
  void admit(tcp::socket socket);

  // Takes a place for `address`; false when it or the whole server is full.
  bool takePlace(const std::string& address) {
    std::lock_guard lock(mutex);
    auto& mine = perAddress[address];
    if (open >= limits.maxConnections || mine >= limits.maxConnectionsPerAddress) {
      if (mine == 0) perAddress.erase(address);
      return false;
    }
    ++open;
    ++mine;
    return true;
  }
  void givePlace(const std::string& address) {
    std::lock_guard lock(mutex);
    --open;
    if (auto it = perAddress.find(address); it != perAddress.end() && --it->second == 0) perAddress.erase(it);
  }
};

namespace {

// One connection: read a request, answer it, read the next, until either side stops.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(HttpServer::Impl& server, tcp::socket socket, std::string address, bool counted)
      : server_(server), stream_(std::move(socket)), address_(std::move(address)), counted_(counted) {}
  ~Session() {
    if (counted_) server_.givePlace(address_);
  }

  void start() { readNext(); }
  void refuseAtOnce(int status) { refuse(status); }

 private:
  const HttpLimits& limits() const { return server_.limits; }

  void readNext() {
    parser_.emplace();
    parser_->body_limit(limits().maxBody);
    parser_->header_limit(static_cast<uint32_t>(limits().maxHeader));
    stream_.expires_after(limits().deadline);  // one deadline for the header and the body together
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](ErrorCode ec, size_t) { self->onHeader(ec); });
  }

  void onHeader(ErrorCode ec) {
    if (ec) return onReadFailure(ec);
    auto& message = parser_->get();
    target_ = std::string(message.target());
    auto lengths = message.equal_range(http::field::content_length);
    auto codings = message.equal_range(http::field::transfer_encoding);
    if (std::distance(lengths.first, lengths.second) > 1 || std::distance(codings.first, codings.second) > 1 ||
        (codings.first != codings.second && !same(view(codings.first->value()), "chunked")))
      return refuse(400);
    if (auto expect = message.find(http::field::expect); expect != message.end()) {
      if (!same(view(expect->value()), "100-continue")) return refuse(417);
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return asio::async_write(stream_, asio::buffer(kContinue), [self = shared_from_this()](ErrorCode e, size_t) {
        if (e) return self->close();
        self->readBody();
      });
    }
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](ErrorCode ec, size_t) {
      if (ec) return self->onReadFailure(ec);
      self->serve();
    });
  }

  void onReadFailure(ErrorCode ec) {
    if (target_.empty()) target_ = std::string(view(parser_->get().target()));
    if (ec == http::error::body_limit) return refuse(413);
    if (ec == http::error::header_limit) return refuse(431);
    const bool malformed = ec.category() == ErrorCode(http::error::bad_method).category() &&
                           ec != http::error::end_of_stream && ec != http::error::partial_message;
    if (malformed) return refuse(400);
    close();  // gone, too slow, or cut off mid-request: nobody to answer
  }

  void serve() {
    auto& message = parser_->get();
    HttpRequest request;
    request.method = std::string(message.method_string());
    request.target = std::move(target_);
    for (auto& field : message) request.headers.emplace_back(field.name_string(), field.value());
    request.body = std::move(message.body());
    request.remoteAddress = address_;
    const bool keepAlive = message.keep_alive();
    version_ = message.version();
    HttpResponse answer;
    try {
      answer = server_.handler(request);
    } catch (...) {
      answer = server_.refusal(500, request.target);
    }
    write(answer, keepAlive);
  }

  void refuse(int status) {
    HttpResponse answer;
    try {
      answer = server_.refusal(status, target_);
    } catch (...) {
      answer.status = status;
    }
    write(answer, false);
  }

  void write(const HttpResponse& answer, bool keepAlive) {
    response_.emplace();
    response_->version(version_);  // an HTTP/1.0 client that keeps alive is told so
    response_->result(static_cast<unsigned>(answer.status));
    if (!answer.contentType.empty()) response_->set(http::field::content_type, answer.contentType);
    for (auto& [name, value] : answer.headers) response_->insert(name, value);
    response_->body() = answer.body;
    response_->keep_alive(keepAlive);
    response_->prepare_payload();
    stream_.expires_after(limits().deadline);
    http::async_write(stream_, *response_, [self = shared_from_this(), keepAlive](ErrorCode ec, size_t) {
      if (ec) return self->close();
      if (keepAlive) return self->readNext();
      self->drainAndClose();
    });
  }

  // After a last answer: stop sending, read what the client still sends for a
  // moment, so closing does not reset the connection before the answer is read.
  void drainAndClose() {
    ErrorCode ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kDrainAfterRefusal);
    drain();
  }
  void drain() {
    stream_.async_read_some(asio::buffer(scrap_), [self = shared_from_this()](ErrorCode ec, size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void close() {
    ErrorCode ignored;
    stream_.socket().close(ignored);
  }

  HttpServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::string_body>> response_;
  std::string target_;
  unsigned version_ = 11;
  std::string address_;
  bool counted_;
  char scrap_[4096];
};

}  // namespace

void HttpServer::Impl::accept() {
  auto& home = *contexts[nextContext++ % contexts.size()];
  acceptor.async_accept(home, [this](ErrorCode ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
      retry.expires_after(kAcceptRetry);
      retry.async_wait([this](ErrorCode e) {
        if (!e) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

void HttpServer::Impl::admit(tcp::socket socket) {
  ErrorCode ec;
  auto remote = socket.remote_endpoint(ec);
  if (ec) return;
  socket.set_option(tcp::no_delay(true), ec);
  std::string address = remote.address().to_string();
  const bool admitted = takePlace(address);
  auto session = std::make_shared<Session>(*this, std::move(socket), address, admitted);
  if (admitted)
    session->start();
  else
    session->refuseAtOnce(503);
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, Refusal refusal)
    : impl_(std::make_shared<Impl>(limits, std::move(handler), std::move(refusal))) {}

HttpServer::~HttpServer() { stop(); }

int HttpServer::bind(const std::string& address, int port) {
  try {
    tcp::endpoint at(asio::ip::make_address(address), static_cast<unsigned short>(port));
    auto& a = impl_->acceptor;
    a.open(at.protocol());
    // Only a quick rebind after a stop; never a port shared with another socket.
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(at);
    a.listen(kListenBacklog);
    return a.local_endpoint().port();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot listen on " + address + ":" + std::to_string(port) + ": " + e.what());
  }
}

void HttpServer::run() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->accept(); });
  // Each context serves until stop(), even while it has no connection.
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
  for (auto& c : impl_->contexts) busy.push_back(asio::make_work_guard(*c));
  std::vector<std::thread> others;
  for (size_t i = 1; i < impl_->contexts.size(); i++) others.emplace_back([c = impl_->contexts[i].get()] { c->run(); });
  impl_->io.run();
  for (auto& t : others) t.join();
}

void HttpServer::stop() {
  asio::post(impl_->io, [impl = impl_.get()] {
    ErrorCode ignored;
    impl->acceptor.close(ignored);
    impl->retry.cancel();
  });
  for (auto& c : impl_->contexts) c->stop();
}

}  // namespace cc::server
