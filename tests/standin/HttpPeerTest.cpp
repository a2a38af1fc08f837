// The HTTP operations against peers that misbehave: each operation ends with an Error within a
// bounded time. The library's deadlines are lowered for these tests (a second or so) and every
// case runs at once, each with its own peer thread, so the whole table takes about one deadline.
// A peer stops when the client has gone, or after eight seconds whatever happens.
#if !defined(_WIN32)

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Loopback.h"
#include "standin/tamrel/src/internal/HttpSettings.h"

namespace {

using Clock = std::chrono::steady_clock;
using tamrel::HTTPHeaders;
using tamrel::RandomAccessFactory;
using tamrel::StreamAccessFactory;
using tamrel::Uri;

// The one connection a peer serves, as its script sees it.
class Connection {
 public:
  Connection(int fd, const std::atomic<bool>& stop)
      : fd_(fd), stop_(stop), end_(Clock::now() + std::chrono::seconds(8)) {}

  // False once the client has gone or the peer's time is up.
  bool Send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      if (stop_ || Clock::now() > end_ || (!Wait(POLLOUT, 100) && Gone())) return false;
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += static_cast<size_t>(n);
      else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    }
    return true;
  }
  // Waits this long, reading nothing; false once the client has gone or the time is up.
  bool Pause(std::chrono::milliseconds time) {
    const auto until = std::min(Clock::now() + time, end_);
    while (Clock::now() < until)
      if (Gone()) return false;
    return Clock::now() < end_;
  }
  // Reads nothing more and says nothing until the client goes.
  void Silence() {
    while (Pause(std::chrono::seconds(1))) {
    }
  }

 private:
  bool Wait(short events, int ms) {
    pollfd p{fd_, events, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & events);
  }
  // Whether the client has closed its end (or the test is over); waits up to 20 ms for that.
  bool Gone() {
    if (stop_) return true;
    pollfd p{fd_, POLLRDHUP, 0};
    return ::poll(&p, 1, 20) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
  }

  int fd_;
  const std::atomic<bool>& stop_;
  Clock::time_point end_;
};

// Accepts one connection on an ephemeral port of 127.0.0.1, reads the request head, then runs
// its script.
class Peer {
 public:
  explicit Peer(std::function<void(Connection&)> script) : script_(std::move(script)) {
    port_ = loopback::Bind(listener_, true);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    stop_ = true;  // a client that closed with an upload unread cannot be seen to have gone
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void Serve() {
    pollfd p{listener_.fd, POLLIN, 0};
    if (port_ == 0 || ::poll(&p, 1, 8000) <= 0) return;
    loopback::Socket client(::accept(listener_.fd, nullptr, nullptr));
    if (client.fd < 0) return;
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd q{client.fd, POLLIN, 0};
      char byte;
      if (::poll(&q, 1, 8000) <= 0 || ::recv(client.fd, &byte, 1, 0) != 1) return;
      head += byte;
    }
    Connection connection(client.fd, stop_);
    script_(connection);
  }

  std::function<void(Connection&)> script_;
  std::atomic<bool> stop_{false};
  loopback::Socket listener_;
  uint16_t port_ = 0;
  std::thread thread_;
};

// One byte a second after the given text.
std::function<void(Connection&)> Trickle(std::string first) {
  return [first](Connection& c) {
    if (!c.Send(first)) return;
    while (c.Send("a") && c.Pause(std::chrono::seconds(1))) {
    }
  };
}

// The given text, then the repeated one as fast as the client takes it.
std::function<void(Connection&)> Endless(std::string first, const std::string& repeated) {
  std::string burst;
  while (burst.size() < 16 * 1024) burst += repeated;
  return [first, burst](Connection& c) {
    if (!c.Send(first)) return;
    while (c.Send(burst)) {
    }
  };
}

// The given response, then silence until the client goes.
std::function<void(Connection&)> Answer(std::string response) {
  return [response](Connection& c) {
    if (c.Send(response)) c.Silence();
  };
}

void Silent(Connection& c) { c.Silence(); }

enum class Operation { Read, Flush, Destroy };

struct Case {
  const char* what;
  std::function<void(Connection&)> script;
  Operation operation;
  const char* message;  // how the Error's message begins; none for a destroyed stream
};

// What the operation ended with: the Error's message, "" when it succeeded, and how long it took.
struct Outcome {
  std::string message = "(did not end)";
  Clock::duration time{};
};

void RunCase(const Case& c, const std::string& url, Outcome& outcome) {
  const auto start = Clock::now();
  try {
    switch (c.operation) {
      case Operation::Read:
        RandomAccessFactory::openHTTPRead(Uri(url), "GET", HTTPHeaders());
        break;
      case Operation::Flush:
      case Operation::Destroy: {
        auto stream = StreamAccessFactory::openHTTPWrite(Uri(url), "PUT", HTTPHeaders());
        const std::string body(16 << 20, 'b');  // more than the socket buffers hold
        stream->write(body.size(), body.data());
        if (c.operation == Operation::Flush) stream->flush();
        break;
      }
    }
    outcome.message.clear();
  } catch (const tamrel::Error& e) {
    outcome.message = e.what();
  } catch (...) {
    outcome.message = "(not a tamrel::Error)";
  }
  outcome.time = Clock::now() - start;
}

class HttpPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tamrel::internal::httpSettings();
    tamrel::internal::HttpSettings quick = saved_;
    quick.deadline = std::chrono::milliseconds(1500);
    quick.connectDeadline = std::chrono::milliseconds(1000);
    quick.lowSpeedBytesPerSecond = 1024;
    quick.lowSpeedTime = std::chrono::seconds(1);
    tamrel::internal::setHttpSettings(quick);
  }
  void TearDown() override { tamrel::internal::setHttpSettings(saved_); }

 private:
  tamrel::internal::HttpSettings saved_;
};

// Every case ends with a report well within twice the deadline, and nothing a hostile or wrong
// peer sends comes back as the resource's data.
TEST_F(HttpPeers, EveryRequestEndsWithAReportInBoundedTime) {
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const Case cases[] = {
      {"trickles the head", Trickle(ok + "X-Slow: "), Operation::Read, "HTTP timeout talking to "},
      {"trickles the body", Trickle(ok + "Content-Length: 100\r\n\r\n"), Operation::Read, "HTTP timeout talking to "},
      {"never answers", Silent, Operation::Read, "HTTP timeout talking to "},
      {"endless interim responses", Endless("", "HTTP/1.1 100 Continue\r\n\r\n"), Operation::Read,
       "too many interim HTTP responses from "},
      {"endless trailers", Endless(chunked + "1\r\nx\r\n0\r\n", "X-Trailer: yyyyyyyy\r\n"), Operation::Read,
       "more than 65536 bytes of HTTP header fields from "},
      {"endless one-byte chunks", Endless(chunked, "1\r\nx\r\n"), Operation::Read, "HTTP timeout talking to "},
      {"two lengths", Answer(ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!"), Operation::Read,
       "conflicting Content-Length values from "},
      {"a list of two lengths", Answer(ok + "Content-Length: 6, 5\r\n\r\nhello!"), Operation::Read,
       "conflicting Content-Length values from "},
      {"redirects", Answer("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 4\r\n\r\nmove"),
       Operation::Read, "HTTP status 302 from "},
      {"not modified", Answer("HTTP/1.1 304 Not Modified\r\n\r\n"), Operation::Read, "HTTP status 304 from "},
      {"never reads an upload", Silent, Operation::Flush, "HTTP timeout talking to "},
      {"never reads the upload of a stream destroyed unflushed", Silent, Operation::Destroy, nullptr},
  };
  constexpr size_t kCases = sizeof cases / sizeof cases[0];
  std::vector<std::unique_ptr<Peer>> peers;
  std::vector<Outcome> outcomes(kCases);
  std::vector<std::thread> clients;
  for (size_t i = 0; i < kCases; ++i) {
    peers.push_back(std::make_unique<Peer>(cases[i].script));
    clients.emplace_back(RunCase, std::cref(cases[i]), peers.back()->Url(), std::ref(outcomes[i]));
  }
  for (std::thread& client : clients) client.join();
  for (size_t i = 0; i < kCases; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(outcomes[i].time).count(), 3000);
    if (cases[i].message)
      EXPECT_EQ(outcomes[i].message.rfind(cases[i].message + peers[i]->Url(), 0), 0u) << outcomes[i].message;
    else
      EXPECT_EQ(outcomes[i].message, "");
  }
}

}  // namespace

#endif  // !_WIN32
