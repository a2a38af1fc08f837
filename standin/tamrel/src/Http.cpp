// HTTP header lists and a minimal blocking HTTP/1.1 client over plain TCP (POSIX sockets). On
// platforms without the socket layer, and for https, the two HTTP operations throw NotImplemented.
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "internal/AccessDetail.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#endif

namespace tamrel {

// ---- header lists ------------------------------------------------------------------------------

namespace {

// token = 1*tchar (RFC 9110)
bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  for (const char* t = "!#$%&'*+-.^_`|~"; *t; ++t)
    if (c == *t) return true;
  return false;
}

bool isToken(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!isTokenChar(c)) return false;
  return true;
}

}  // namespace

HTTPHeaders::HTTPHeaders() = default;
HTTPHeaders::HTTPHeaders(const HTTPHeaders& other) = default;
HTTPHeaders::HTTPHeaders(HTTPHeaders&& other) noexcept = default;
HTTPHeaders& HTTPHeaders::operator=(const HTTPHeaders& other) = default;
HTTPHeaders& HTTPHeaders::operator=(HTTPHeaders&& other) noexcept = default;
HTTPHeaders::~HTTPHeaders() = default;

size_t HTTPHeaders::size() const { return entries_.size(); }

HTTPHeaders::Entry HTTPHeaders::at(size_t index) const {
  if (index >= entries_.size())
    throw InvalidArgument("header index " + std::to_string(index) + " out of range (" +
                          std::to_string(entries_.size()) + " entries)");
  return entries_[index];
}

void HTTPHeaders::add(const Entry& entry) {
  if (!isToken(entry.name)) throw InvalidArgument("bad header name '" + entry.name + "'");
  for (const char c : entry.value) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) throw InvalidArgument("bad value of header '" + entry.name + "'");
  }
  entries_.push_back(entry);
}

// ---- the client --------------------------------------------------------------------------------

namespace {

// The URI as messages and resource identifiers show it: without its user information, which may
// hold credentials.
std::string shown(const Uri& uri) {
  std::string text = uri.toString();
  const std::string info = uri.userInfo();
  if (!info.empty()) {
    const size_t at = text.find("//" + info + "@");
    if (at != std::string::npos) text.erase(at + 2, info.size() + 1);
  }
  return text;
}

// The longest time a connection, a send or a receive may wait.
constexpr int kTimeoutMs = 10000;
// The longest response head accepted.
constexpr size_t kMaxHeadBytes = 64 * 1024;

struct Response {
  int status = 0;
  std::vector<uint8_t> body;
};

// Checks what every request needs before anything goes on the wire.
void checkRequest(const Uri& uri, const std::string& method) {
  if (!isToken(method)) throw InvalidArgument("bad HTTP method '" + method + "'");
  if (uri.scheme() == "https") throw NotImplemented("https is not supported");
  if (uri.scheme() != "http") throw InvalidArgument("not an http URI: " + shown(uri));
  if (uri.host().empty()) throw InvalidArgument("http URI without host: " + shown(uri));
#if defined(_WIN32)
  throw NotImplemented("HTTP transport not available on this platform");
#endif
}

#if !defined(_WIN32)

// The request line and header fields: Host and Connection first, then the caller's in order,
// then Content-Length when there is a body.
std::string requestHead(const Uri& uri, const std::string& method, const HTTPHeaders& headers,
                        const std::vector<uint8_t>* body) {
  std::string target = uri.pathAndQuery();
  if (target.empty() || target[0] != '/') target.insert(0, "/");
  std::string head = method + " " + target + " HTTP/1.1\r\n";
  head += "Host: " + uri.host();
  if (uri.port() != 80) head += ":" + std::to_string(uri.port());
  head += "\r\nConnection: close\r\n";
  for (size_t i = 0; i < headers.size(); ++i) {
    const HTTPHeaders::Entry entry = headers.at(i);
    head += entry.name + ": " + entry.value + "\r\n";
  }
  if (body) head += "Content-Length: " + std::to_string(body->size()) + "\r\n";
  head += "\r\n";
  return head;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    const char c = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) return false;
  }
  return true;
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

[[noreturn]] void malformedResponse(const Uri& uri) {
  throw Error("malformed HTTP response from " + shown(uri));
}

// A number of the response (Content-Length or a chunk size) under the allocation cap.
size_t parseSize(const std::string& text, int base, const Uri& uri) {
  if (text.empty()) malformedResponse(uri);
  uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) malformedResponse(uri);
    const uint64_t most = std::numeric_limits<size_t>::max();
    value = value > (most - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)
                ? most  // saturates: beyond the cap either way
                : value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  checkAllocation(static_cast<size_t>(value));
  return static_cast<size_t>(value);
}

[[noreturn]] void networkError(const std::string& what, int error) {
  throw Error(what + ": " + std::generic_category().message(error));
}

// One TCP connection with a timeout on every wait.
class Connection {
 public:
  explicit Connection(const Uri& uri) : uri_(uri) {
    std::string host = uri.host();
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string port = std::to_string(uri.port());
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found)
      throw Error("cannot resolve host '" + host + "'");
    int error = 0;
    for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) error = tryConnect(*a);
    ::freeaddrinfo(found);
    if (fd_ < 0) networkError("cannot connect to " + host + ":" + port, error);
  }
  ~Connection() {
    if (fd_ >= 0) ::close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void sendAll(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      wait(POLLOUT);
      const ssize_t n = ::send(fd_, p, size, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        networkError("cannot send to " + shown(uri_), errno);
      }
      p += n;
      size -= static_cast<size_t>(n);
    }
  }

  // Up to size bytes; 0 when the peer has closed the connection.
  size_t receive(void* buffer, size_t size) {
    for (;;) {
      wait(POLLIN);
      const ssize_t n = ::recv(fd_, buffer, size, 0);
      if (n >= 0) return static_cast<size_t>(n);
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      networkError("cannot receive from " + shown(uri_), errno);
    }
  }

 private:
  // Connects without blocking beyond the timeout; gives the error of a failed attempt.
  int tryConnect(const addrinfo& a) {
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return errno;
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
      const int error = errno;
      ::close(fd);
      return error;
    }
    int error = 0;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kTimeoutMs);
        socklen_t length = sizeof(error);
        if (ready == 0) error = ETIMEDOUT;
        else if (ready < 0) error = errno;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      }
    }
    if (error != 0) {
      ::close(fd);
      return error;
    }
    fd_ = fd;
    return 0;
  }

  void wait(short events) {
    pollfd p{fd_, events, 0};
    for (;;) {
      const int ready = ::poll(&p, 1, kTimeoutMs);
      if (ready > 0) return;
      if (ready == 0) throw Error("HTTP timeout talking to " + shown(uri_));
      if (errno != EINTR) networkError("cannot wait for " + shown(uri_), errno);
    }
  }

  const Uri& uri_;
  int fd_ = -1;
};

// Buffered reading of a response.
class ResponseReader {
 public:
  explicit ResponseReader(Connection& connection, const Uri& uri) : connection_(connection), uri_(uri) {}

  // One line without its CRLF; malformed when the connection ends first or it is too long.
  std::string line() {
    for (;;) {
      const size_t end = buffer_.find("\r\n", position_);
      if (end != std::string::npos) {
        std::string text = buffer_.substr(position_, end - position_);
        position_ = end + 2;
        return text;
      }
      if (buffer_.size() - position_ > kMaxHeadBytes || !fill()) malformedResponse(uri_);
    }
  }

  // Appends exactly size bytes to body; malformed when the connection ends first.
  void take(size_t size, std::vector<uint8_t>& body) {
    checkAllocation(body.size() + size);
    while (size > 0) {
      if (position_ == buffer_.size() && !fill()) malformedResponse(uri_);
      const size_t n = std::min(size, buffer_.size() - position_);
      body.insert(body.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
                  buffer_.begin() + static_cast<std::ptrdiff_t>(position_ + n));
      position_ += n;
      size -= n;
    }
  }

  // Appends everything up to the end of the connection.
  void takeAll(std::vector<uint8_t>& body) {
    do {
      checkAllocation(body.size() + (buffer_.size() - position_));
      body.insert(body.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(position_), buffer_.end());
      position_ = buffer_.size();
    } while (fill());
  }

 private:
  bool fill() {
    if (position_ > 0) {
      buffer_.erase(0, position_);
      position_ = 0;
    }
    char chunk[16 * 1024];
    const size_t n = connection_.receive(chunk, sizeof chunk);
    buffer_.append(chunk, n);
    return n > 0;
  }

  Connection& connection_;
  const Uri& uri_;
  std::string buffer_;
  size_t position_ = 0;
};

Response readResponse(ResponseReader& reader, const Uri& uri, const std::string& method) {
  Response response;
  size_t length = 0;
  bool hasLength = false;
  bool chunked = false;
  do {  // interim 1xx responses are skipped
    length = 0;
    hasLength = chunked = false;
    const std::string status = reader.line();
    if (status.size() < 12 || status.compare(0, 7, "HTTP/1.") != 0 || status[8] != ' ' ||
        (status.size() > 12 && status[12] != ' '))
      malformedResponse(uri);
    response.status = 0;
    for (size_t i = 9; i < 12; ++i) {
      if (status[i] < '0' || status[i] > '9') malformedResponse(uri);
      response.status = response.status * 10 + (status[i] - '0');
    }
    size_t headBytes = 0;
    for (std::string field = reader.line(); !field.empty(); field = reader.line()) {
      headBytes += field.size();
      if (headBytes > kMaxHeadBytes) malformedResponse(uri);
      const size_t colon = field.find(':');
      if (colon == std::string::npos || colon == 0) malformedResponse(uri);
      const std::string name = field.substr(0, colon);
      const std::string value = trimmed(field.substr(colon + 1));
      if (equalsIgnoringCase(name, "content-length")) {
        length = parseSize(value, 10, uri);
        hasLength = true;
      } else if (equalsIgnoringCase(name, "transfer-encoding")) {
        if (!equalsIgnoringCase(value, "chunked")) throw Error("unsupported transfer encoding '" + value + "'");
        chunked = true;
      }
    }
  } while (response.status >= 100 && response.status < 200);

  if (method == "HEAD" || response.status == 204 || response.status == 304) return response;
  if (chunked) {
    for (;;) {
      std::string size = reader.line();
      size = trimmed(size.substr(0, size.find(';')));
      const size_t n = parseSize(size, 16, uri);
      if (n == 0) break;
      reader.take(n, response.body);
      if (!reader.line().empty()) malformedResponse(uri);
    }
    while (!reader.line().empty()) {
    }  // trailer fields
  } else if (hasLength) {
    reader.take(length, response.body);
  } else {
    reader.takeAll(response.body);
  }
  return response;
}

// Sends one request and reads its response; an error status throws.
Response exchange(const Uri& uri, const std::string& method, const HTTPHeaders& headers,
                  const std::vector<uint8_t>* body) {
  const std::string head = requestHead(uri, method, headers, body);
  Connection connection(uri);
  connection.sendAll(head.data(), head.size());
  if (body && !body->empty()) connection.sendAll(body->data(), body->size());
  ResponseReader reader(connection, uri);
  Response response = readResponse(reader, uri, method);
  if (response.status >= 400)
    throw Error("HTTP status " + std::to_string(response.status) + " from " + shown(uri));
  return response;
}

#else

Response exchange(const Uri&, const std::string&, const HTTPHeaders&, const std::vector<uint8_t>*) {
  throw NotImplemented("HTTP transport not available on this platform");
}

#endif

// The body of a response, read-only.
class ResponseBody final : public RandomAccess {
 public:
  ResponseBody(std::string id, std::vector<uint8_t> bytes) : id_(std::move(id)), bytes_(std::move(bytes)) {}
  ~ResponseBody() override = default;

  std::shared_ptr<DataStorage> storage() const override { return nullptr; }
  const std::string& resourceId() const override { return id_; }
  RandomAccessCapabilitySet capabilities() const override {
    return internal::randomCapabilities(true, false, false);
  }
  size_t size() const override { return bytes_.size(); }
  size_t read(size_t position, size_t size, void* buffer) override {
    if (position >= bytes_.size()) return 0;
    const size_t n = std::min(size, bytes_.size() - position);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position, n);
    return n;
  }
  size_t write(size_t, size_t, const void*) override { throw NotImplemented("an HTTP response body is read-only"); }
  void resize(size_t) override { throw NotImplemented("an HTTP response body has a fixed size"); }

 private:
  std::string id_;
  std::vector<uint8_t> bytes_;
};

// Keeps what is written and sends it as the body of one request on flush(), or when the stream
// goes if it was never flushed.
class UploadStream final : public StreamAccess {
 public:
  UploadStream(const Uri& uri, const std::string& method, const HTTPHeaders& headers)
      : uri_(uri), method_(method), headers_(headers), id_(shown(uri)) {}
  ~UploadStream() override {
    if (!sent_) {
      try {
        send();
      } catch (...) {
        // Nobody is left to hear of a failure here.
      }
    }
  }

  std::shared_ptr<DataStorage> storage() const override { return nullptr; }
  const std::string& resourceId() const override { return id_; }
  StreamAccessCapabilitySet capabilities() const override {
    return internal::streamCapabilities(false, true, false, false);
  }
  bool good() const override { return !fail_; }
  bool eof() const override { return false; }
  bool fail() const override { return fail_; }
  size_t read(size_t, void*) override { throw NotImplemented("an HTTP upload stream is write-only"); }
  uint8_t peek() override { throw NotImplemented("an HTTP upload stream is write-only"); }
  size_t write(size_t size, const void* buffer) override {
    if (sent_) throw Error("the HTTP request to " + id_ + " has been sent");
    if (size == 0) return 0;
    checkAllocation(body_.size() + size);
    try {
      const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
      body_.insert(body_.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
      throw Error("cannot allocate " + std::to_string(body_.size() + size) + " bytes");
    }
    return size;
  }
  void flush() override {
    if (!sent_) send();
  }
  size_t tell() override { throw NotImplemented("an HTTP upload stream has no position"); }
  void seek(int64_t, SeekOrigin) override { throw NotImplemented("an HTTP upload stream has no position"); }

 private:
  void send() {
    sent_ = true;
    try {
      exchange(uri_, method_, headers_, &body_);
    } catch (...) {
      fail_ = true;
      throw;
    }
  }

  Uri uri_;
  std::string method_;
  HTTPHeaders headers_;
  std::string id_;
  std::vector<uint8_t> body_;
  bool sent_ = false;
  bool fail_ = false;
};

}  // namespace

std::shared_ptr<RandomAccess> RandomAccessFactory::openHTTPRead(const Uri& uri, const std::string& method,
                                                                const HTTPHeaders& headers) {
  checkRequest(uri, method);
  Response response = exchange(uri, method, headers, nullptr);
  return std::make_shared<ResponseBody>(shown(uri), std::move(response.body));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openHTTPWrite(const Uri& uri, const std::string& method,
                                                                 const HTTPHeaders& headers) {
  checkRequest(uri, method);
  return std::make_shared<UploadStream>(uri, method, headers);
}

}  // namespace tamrel
