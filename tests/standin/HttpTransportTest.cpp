// The HTTP operations against a loopback server in the test process (Linux), and what they do
// where the platform has no transport (Windows). The server serves one connection on an
// ephemeral port of 127.0.0.1; every wait on either side has a timeout.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include "Caller.h"
#include "Loopback.h"

#if !defined(_WIN32)
#include <poll.h>
#endif

#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using tamrel::HTTPHeaders;
using tamrel::RandomAccess;
using tamrel::RandomAccessFactory;
using tamrel::StreamAccess;
using tamrel::StreamAccessFactory;
using tamrel::Uri;

constexpr const char* kFixed = "C++ tamrel::Error exception thrown";

#if !defined(_WIN32)

using loopback::Socket;

// Serves one request with a canned response. The request is read to the end of its head and
// its Content-Length body before the response goes; the server gives up after five seconds of
// silence, so joining it cannot hang.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::string response) : response_(std::move(response)) {
    port_ = loopback::Bind(listener_, true);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() { Join(); }

  uint16_t port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  // What the client sent, once the exchange is over.
  const std::string& Request() {
    Join();
    return request_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  static bool Wait(int fd, short events) {
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, 5000) > 0;
  }
  void Serve() {
    if (port_ == 0 || !Wait(listener_.fd, POLLIN)) return;
    Socket client(::accept(listener_.fd, nullptr, nullptr));
    if (client.fd < 0) return;
    size_t expected = std::string::npos;
    while (request_.size() < expected && Wait(client.fd, POLLIN)) {
      char chunk[4096];
      const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request_.append(chunk, static_cast<size_t>(n));
      const size_t head = request_.find("\r\n\r\n");
      if (head != std::string::npos && expected == std::string::npos) {
        size_t length = 0;
        const size_t field = request_.find("\r\nContent-Length: ");
        if (field != std::string::npos && field < head) length = std::stoul(request_.substr(field + 18));
        expected = head + 4 + length;
      }
    }
    for (size_t sent = 0; sent < response_.size() && Wait(client.fd, POLLOUT);) {
      const ssize_t n = ::send(client.fd, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::shutdown(client.fd, SHUT_WR);
  }

  std::string response_;
  Socket listener_;
  uint16_t port_ = 0;
  std::string request_;
  std::thread thread_;
};

std::string Body(RandomAccess& access) {
  std::string text(access.size(), '\0');
  EXPECT_EQ(access.read(0, text.size(), &text[0]), text.size());
  return text;
}

class Http : public Caller {
 protected:
  void TearDown() override {
    for (void* h : uris_) CSharp_Tamrel_delete_Uri(h);
    for (void* h : headers_) CSharp_Tamrel_delete_HTTPHeaders(h);
    Caller::TearDown();
  }
  void* MakeUri(const std::string& text) {
    uris_.push_back(CSharp_Tamrel_new_Uri__SWIG_0(text.c_str()));
    return uris_.back();
  }
  void* MakeHeaders(std::initializer_list<std::pair<const char*, const char*>> entries) {
    headers_.push_back(CSharp_Tamrel_new_HTTPHeaders__SWIG_0());
    for (const auto& e : entries) CSharp_Tamrel_HTTPHeaders_Add__SWIG_1(headers_.back(), e.first, e.second);
    return headers_.back();
  }
  static void Free(void* handle, bool stream) {
    if (stream) delete static_cast<std::shared_ptr<StreamAccess>*>(handle);
    else delete static_cast<std::shared_ptr<RandomAccess>*>(handle);
  }

 private:
  std::vector<void*> uris_, headers_;
};

// The method, the target, the added fields and the caller's fields in their order reach the
// server; the response body comes back as a read-only access.
TEST_F(Http, ReadSendsTheRequestInOrderAndReturnsTheBody) {
  LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Ignored: y\r\n\r\nhello");
  ASSERT_NE(server.port(), 0);
  void* uri = MakeUri(server.Url("/data/set?x=1&y=2"));
  void* headers = MakeHeaders({{"X-First", "1"}, {"Accept", "*/*"}, {"X-First", "again"}});
  void* access = CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead(uri, "REPORT", headers);
  ASSERT_NE(access, nullptr);
  ExpectNoReport();
  EXPECT_EQ(server.Request(), "REPORT /data/set?x=1&y=2 HTTP/1.1\r\n"
                              "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
                              "Connection: close\r\n"
                              "X-First: 1\r\n"
                              "Accept: */*\r\n"
                              "X-First: again\r\n"
                              "\r\n");
  RandomAccess& body = **static_cast<std::shared_ptr<RandomAccess>*>(access);
  EXPECT_EQ(Body(body), "hello");
  EXPECT_EQ(body.resourceId(), server.Url("/data/set?x=1&y=2"));
  EXPECT_THROW(body.write(0, 1, "j"), tamrel::NotImplemented);
  EXPECT_THROW(body.resize(0), tamrel::NotImplemented);
  Free(access, false);
}

// A response body of unknown length runs to the end of the connection; a chunked one is joined;
// interim responses are skipped. The URI form uses GET; HEAD gives no body.
TEST_F(Http, ResponseBodiesOfEveryFraming) {
  const struct {
    const char* response;
    const char* body;
  } cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\nto the end", "to the end"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\nA;x=y\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
       "abcd0123456789"},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\n\r\n", ""},
      {"HTTP/1.1 200 OK\r\ncontent-length:  3 \r\n\r\nabcdef", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response);
    LoopbackServer server(c.response);
    void* access = CSharp_Tamrel_RandomAccessFactory_OpenURIRead(MakeUri(server.Url("")));
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(Body(**static_cast<std::shared_ptr<RandomAccess>*>(access)), c.body);
    EXPECT_EQ(server.Request().substr(0, 16), "GET / HTTP/1.1\r\n");
    Free(access, false);
  }
  ExpectNoReport();
  // The length in the response to HEAD is the resource's, however large: no body follows.
  LoopbackServer head("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n");
  EXPECT_EQ(RandomAccessFactory::openHTTPRead(Uri(head.Url("/")), "HEAD", HTTPHeaders())->size(), 0u);
  EXPECT_EQ(head.Request().substr(0, 17), "HEAD / HTTP/1.1\r\n");
}

// Error statuses, malformed responses and a refused connection: Error, hidden behind the fixed
// text at the boundary, each reported promptly.
TEST_F(Http, FailuresAreErrors) {
  const struct {
    const char* response;
    const char* message;
  } cases[] = {
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "HTTP status 404 from "},
      {"HTTP/1.1 500 Oops\r\n\r\n", "HTTP status 500 from "},
      {"SMTP ready\r\n\r\n", "malformed HTTP response from "},
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", "malformed HTTP response from "},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n", "cannot allocate 2000000000 bytes"},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", "unsupported transfer encoding 'gzip'"},
      {"", "malformed HTTP response from "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.response);
    LoopbackServer server(c.response);
    try {
      RandomAccessFactory::openHTTPRead(Uri(server.Url("/")), "GET", HTTPHeaders());
      ADD_FAILURE() << "no error";
    } catch (const tamrel::NotImplemented&) {
      ADD_FAILURE() << "not an Error";
    } catch (const tamrel::InvalidArgument&) {
      ADD_FAILURE() << "not an Error";
    } catch (const tamrel::Error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }

  LoopbackServer notFound("HTTP/1.1 404 Not Found\r\n\r\n");
  void* headers = MakeHeaders({});
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead(MakeUri(notFound.Url("/")), "GET", headers), nullptr);
  ExpectError(Error::Application, kFixed);

  // A bound port nobody listens on refuses at once.
  Socket closed;
  const uint16_t port = loopback::Bind(closed, false);
  ASSERT_NE(port, 0);
  const auto start = std::chrono::steady_clock::now();
  void* uri = MakeUri("http://127.0.0.1:" + std::to_string(port) + "/");
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead(uri, "GET", headers), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("http://127.0.0.1:" + std::to_string(port) + "/"), "GET",
                                                 HTTPHeaders()),
               tamrel::Error);
  // Credentials in the URI stay out of the message.
  LoopbackServer denied("HTTP/1.1 403 Forbidden\r\n\r\n");
  std::string url = denied.Url("/");
  url.insert(std::string("http://").size(), "user:s3cret@");
  try {
    RandomAccessFactory::openHTTPRead(Uri(url), "GET", HTTPHeaders());
    ADD_FAILURE() << "a refused request opened";
  } catch (const tamrel::Error& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_NE(message.find("403 from " + denied.Url("/")), std::string::npos) << message;
  }
}

// A URI of the https scheme goes to the transport, which finds nobody on port 1.
TEST(HttpUris, HttpsUriReadGoesToTheTransport) {
  try {
    RandomAccessFactory::openURIRead(Uri("https://127.0.0.1:1/x"));
    ADD_FAILURE() << "opened";
  } catch (const tamrel::Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("cannot connect to https://127.0.0.1:1/x", 0), 0u) << e.what();
  }
}

// The body written goes in one request on flush, with its length after the caller's fields.
TEST_F(Http, WriteSendsTheBodyOnFlush) {
  LoopbackServer server("HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n");
  void* headers = MakeHeaders({{"Content-Type", "application/octet-stream"}});
  void* handle = CSharp_Tamrel_StreamAccessFactory_OpenHTTPWrite(MakeUri(server.Url("/up")), "POST", headers);
  ASSERT_NE(handle, nullptr);
  ExpectNoReport();
  StreamAccess& stream = **static_cast<std::shared_ptr<StreamAccess>*>(handle);
  const std::string body("binary\0\r\n", 9);
  EXPECT_EQ(stream.write(6, body.data()), 6u);
  EXPECT_EQ(stream.write(3, body.data() + 6), 3u);
  EXPECT_THROW(stream.read(1, nullptr), tamrel::NotImplemented);
  EXPECT_THROW(stream.tell(), tamrel::NotImplemented);
  EXPECT_THROW(stream.seek(0, tamrel::SeekOrigin::Begin), tamrel::NotImplemented);
  stream.flush();
  EXPECT_TRUE(stream.good());
  EXPECT_EQ(server.Request(), "POST /up HTTP/1.1\r\n"
                              "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
                              "Connection: close\r\n"
                              "Content-Type: application/octet-stream\r\n"
                              "Content-Length: 9\r\n"
                              "\r\n" + body);
  EXPECT_THROW(stream.write(1, "x"), tamrel::Error);  // the request has gone
  stream.flush();                                    // nothing more to send
  Free(handle, true);
}

// A stream freed unflushed still sends its request (through the URI form, with PUT); an error
// status makes flush throw and the stream fail.
TEST_F(Http, UnflushedBodyIsSentAndErrorStatusFails) {
  {
    LoopbackServer server("HTTP/1.1 200 OK\r\n\r\n");
    void* handle = CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(MakeUri(server.Url("/put")));
    ASSERT_NE(handle, nullptr);
    (*static_cast<std::shared_ptr<StreamAccess>*>(handle))->write(2, "ok");
    Free(handle, true);
    const std::string request = server.Request();
    EXPECT_EQ(request.substr(0, 20), "PUT /put HTTP/1.1\r\nH");
    const std::string end = "\r\nContent-Length: 2\r\n\r\nok";
    EXPECT_EQ(request.substr(request.size() - end.size()), end);
  }
  {
    LoopbackServer server("HTTP/1.1 403 Forbidden\r\n\r\n");
    auto stream = StreamAccessFactory::openHTTPWrite(Uri(server.Url("/")), "PUT", HTTPHeaders());
    stream->write(1, "x");
    EXPECT_THROW(stream->flush(), tamrel::Error);
    EXPECT_TRUE(stream->fail());
    EXPECT_FALSE(stream->good());
  }
  {
    // The destructor swallows the failure of its own send.
    Socket closed;
    const uint16_t port = loopback::Bind(closed, false);
    auto stream = StreamAccessFactory::openHTTPWrite(Uri("http://127.0.0.1:" + std::to_string(port) + "/"), "PUT",
                                                     HTTPHeaders());
    stream->write(1, "x");
  }
  ExpectNoReport();
}

#endif  // !_WIN32

// What every platform refuses before anything goes on the wire.
TEST(HttpRequests, RefusedRequests) {
  const HTTPHeaders none;
  EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("ftp://127.0.0.1/"), "GET", none), tamrel::InvalidArgument);
  EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("http:/no-host"), "GET", none), tamrel::InvalidArgument);
  for (const char* method : {"", "GET /", "G\r\nET"}) {
    EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("http://127.0.0.1/"), method, none), tamrel::InvalidArgument);
    EXPECT_THROW(StreamAccessFactory::openHTTPWrite(Uri("http://127.0.0.1/"), method, none), tamrel::InvalidArgument);
  }
}

#if defined(_WIN32)
// No transport here: a well-formed plain-http request is not implemented, and the boundary
// reports the fixed text.
class HttpWithoutTransport : public Caller {};

TEST_F(HttpWithoutTransport, RequestsAreNotImplemented) {
  const HTTPHeaders none;
  EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("https://127.0.0.1/"), "GET", none), tamrel::NotImplemented);
  EXPECT_THROW(StreamAccessFactory::openHTTPWrite(Uri("https://127.0.0.1/"), "PUT", none), tamrel::NotImplemented);
  EXPECT_THROW(RandomAccessFactory::openHTTPRead(Uri("http://127.0.0.1:1/"), "GET", none), tamrel::NotImplemented);
  EXPECT_THROW(StreamAccessFactory::openHTTPWrite(Uri("http://127.0.0.1:1/"), "PUT", none), tamrel::NotImplemented);
  void* uri = CSharp_Tamrel_new_Uri__SWIG_0("http://127.0.0.1:1/");
  void* headers = CSharp_Tamrel_new_HTTPHeaders__SWIG_0();
  EXPECT_EQ(CSharp_Tamrel_RandomAccessFactory_OpenHTTPRead(uri, "GET", headers), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenHTTPWrite(uri, "PUT", headers), nullptr);
  ExpectError(Error::Application, kFixed);
  EXPECT_EQ(CSharp_Tamrel_StreamAccessFactory_OpenURIWrite(uri), nullptr);
  ExpectError(Error::Application, kFixed);
  CSharp_Tamrel_delete_HTTPHeaders(headers);
  CSharp_Tamrel_delete_Uri(uri);
}
#endif

}  // namespace
