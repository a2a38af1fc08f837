// HTTP header lists, and HTTP requests through libcurl: plain http and https (HTTP/1.1, with the
// certificate checks of the system's trust store, through the proxies that the environment
// names as libcurl reads them), each request under a total deadline, a low-speed limit and
// limits on interim responses and header bytes. On Windows the two HTTP operations throw
// NotImplemented.
#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Error.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "internal/AccessDetail.h"
#include "internal/HttpSettings.h"

#if !defined(_WIN32)
#include <curl/curl.h>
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


// ---- settings ----------------------------------------------------------------------------------

namespace internal {

namespace {

std::mutex& settingsLock() {
  static std::mutex lock;
  return lock;
}

HttpSettings& settingsStore() {
  static HttpSettings settings;
  return settings;
}

}  // namespace

HttpSettings httpSettings() {
  std::lock_guard<std::mutex> hold(settingsLock());
  return settingsStore();
}

void setHttpSettings(const HttpSettings& settings) {
  std::lock_guard<std::mutex> hold(settingsLock());
  settingsStore() = settings;
}

}  // namespace internal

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

// Bytes kept in blocks of a fixed size: growing never copies what is held, so the bytes take
// their own size and at most one block more, and the allocation cap is checked before a block
// is added.
class ByteBlocks {
 public:
  size_t size() const { return size_; }

  void append(const void* data, size_t count) {
    checkAllocation(count > kMaxAllocationBytes ? count : size_ + count);
    const uint8_t* from = static_cast<const uint8_t*>(data);
    while (count > 0) {
      const size_t used = size_ % kBlockBytes;
      if (used == 0 && size_ / kBlockBytes == blocks_.size()) addBlock();
      const size_t n = std::min(count, kBlockBytes - used);
      std::memcpy(blocks_[size_ / kBlockBytes].get() + used, from, n);
      from += n;
      size_ += n;
      count -= n;
    }
  }

  // Up to count bytes from position on; the number copied.
  size_t read(size_t position, size_t count, void* buffer) const {
    if (position >= size_) return 0;
    count = std::min(count, size_ - position);
    uint8_t* to = static_cast<uint8_t*>(buffer);
    for (size_t left = count; left > 0;) {
      const size_t offset = position % kBlockBytes;
      const size_t n = std::min(left, kBlockBytes - offset);
      std::memcpy(to, blocks_[position / kBlockBytes].get() + offset, n);
      to += n;
      position += n;
      left -= n;
    }
    return count;
  }

 private:
  static constexpr size_t kBlockBytes = 64 * 1024;

  void addBlock() {
    try {
      blocks_.emplace_back(new uint8_t[kBlockBytes]);
    } catch (const std::bad_alloc&) {
      throw Error("cannot allocate " + std::to_string(size_ + kBlockBytes) + " bytes");
    }
  }

  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
  size_t size_ = 0;
};

// Checks what every request needs before anything goes on the wire.
void checkRequest(const Uri& uri, const std::string& method) {
  if (!isToken(method)) throw InvalidArgument("bad HTTP method '" + method + "'");
  if (uri.scheme() != "http" && uri.scheme() != "https") throw InvalidArgument("not an http URI: " + shown(uri));
  if (uri.host().empty()) throw InvalidArgument("http URI without host: " + shown(uri));
#if defined(_WIN32)
  throw NotImplemented("HTTP transport not available on this platform");
#endif
}

#if !defined(_WIN32)

// Interim (1xx) responses accepted before the final one.
constexpr int kMaxInterimResponses = 16;
// Header bytes accepted per request: status lines and fields of every response, and trailers.
constexpr size_t kMaxHeaderBytes = 64 * 1024;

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

// What one request carries through libcurl's callbacks. A callback never throws: it keeps the
// first failure and makes libcurl stop, and the request throws it afterwards.
struct Exchange {
  explicit Exchange(const Uri& uri) : id(shown(uri)) {}

  std::string id;
  CURL* handle = nullptr;
  bool bodiless = false;  // a HEAD request: the length is the resource's, no body follows
  bool statusChecked = false;
  const ByteBlocks* upload = nullptr;
  size_t sent = 0;
  ByteBlocks body;
  int responses = 0;
  size_t headerBytes = 0;
  bool hasLength = false;
  uint64_t length = 0;
  std::exception_ptr failure;

  // The final status, once the body begins: anything but success ends the request, so the
  // body of a redirect or an error is never kept.
  void checkStatus() {
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) throw Error("HTTP status " + std::to_string(status) + " from " + id);
    statusChecked = true;
  }

  [[noreturn]] void malformed() const { throw Error("malformed HTTP response from " + id); }

  // The Content-Length of the current response: one value, or a list of equal ones.
  void takeLength(const std::string& value) {
    size_t start = 0;
    do {
      const size_t comma = std::min(value.find(',', start), value.size());
      const std::string item = trimmed(value.substr(start, comma - start));
      if (item.empty()) malformed();
      uint64_t number = 0;
      for (const char c : item) {
        if (c < '0' || c > '9') malformed();
        const uint64_t most = std::numeric_limits<uint64_t>::max();
        number = number > (most - 9) / 10 ? most : number * 10 + uint64_t(c - '0');  // saturates
      }
      if (hasLength && number != length) throw Error("conflicting Content-Length values from " + id);
      if (!bodiless) checkAllocation(static_cast<size_t>(std::min<uint64_t>(number, SIZE_MAX)));
      hasLength = true;
      length = number;
      start = comma + 1;
    } while (start <= value.size());
  }

  // One line of a response head or of the trailers, with its line end.
  void header(const char* data, size_t size) {
    headerBytes += size;
    if (headerBytes > kMaxHeaderBytes)
      throw Error("more than " + std::to_string(kMaxHeaderBytes) + " bytes of HTTP header fields from " + id);
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {  // a status line: a new response begins
      if (++responses > kMaxInterimResponses + 1) throw Error("too many interim HTTP responses from " + id);
      hasLength = false;
      return;
    }
    const size_t colon = line.find(':');
    if (line.empty() || colon == std::string::npos) return;
    const std::string name = line.substr(0, colon);
    const std::string value = trimmed(line.substr(colon + 1));
    if (equalsIgnoringCase(name, "content-length")) takeLength(value);
    else if (equalsIgnoringCase(name, "transfer-encoding") && !equalsIgnoringCase(value, "chunked"))
      throw Error("unsupported transfer encoding '" + value + "'");
  }
};

template <class Work>
size_t guarded(Exchange& exchange, size_t stop, Work&& work) {
  try {
    return work();
  } catch (const Error&) {
    exchange.failure = std::current_exception();
  } catch (...) {  // only the heap fails otherwise; nothing may leave a callback of libcurl
    try {
      exchange.failure = std::make_exception_ptr(Error("out of memory in the HTTP request to " + exchange.id));
    } catch (...) {
      exchange.failure = std::current_exception();
    }
  }
  return stop;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  Exchange& exchange = *static_cast<Exchange*>(user);
  return guarded(exchange, 0, [&] {
    exchange.header(data, size * count);
    return size * count;
  });
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  Exchange& exchange = *static_cast<Exchange*>(user);
  return guarded(exchange, 0, [&] {
    if (!exchange.statusChecked) exchange.checkStatus();
    exchange.body.append(data, size * count);
    return size * count;
  });
}

size_t onUpload(char* buffer, size_t size, size_t count, void* user) {
  Exchange& exchange = *static_cast<Exchange*>(user);
  return guarded(exchange, CURL_READFUNC_ABORT, [&] {
    const size_t n = exchange.upload->read(exchange.sent, size * count, buffer);
    exchange.sent += n;
    return n;
  });
}

void startLibrary() {
  static const CURLcode started = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (started != CURLE_OK) throw Error("cannot start the HTTP transport: " + std::string(curl_easy_strerror(started)));
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

void set(CURLcode result) {
  if (result != CURLE_OK) throw Error("cannot set up an HTTP request: " + std::string(curl_easy_strerror(result)));
}

void append(List& list, const std::string& line) {
  curl_slist* longer = curl_slist_append(list.get(), line.c_str());
  if (!longer) throw Error("cannot allocate an HTTP header list");
  list.release();
  list.reset(longer);
}

// Connection: close first, then the caller's fields in order. libcurl's own Accept and Expect
// fields are left out unless the caller sends them; a field with an empty value goes as
// "Name;", libcurl's form for it.
List requestFields(const HTTPHeaders& headers) {
  List list;
  append(list, "Connection: close");
  bool accept = false, expect = false;
  for (size_t i = 0; i < headers.size(); ++i) {
    const HTTPHeaders::Entry entry = headers.at(i);
    accept = accept || equalsIgnoringCase(entry.name, "accept");
    expect = expect || equalsIgnoringCase(entry.name, "expect");
    append(list, entry.value.empty() ? entry.name + ";" : entry.name + ": " + entry.value);
  }
  if (!accept) append(list, "Accept:");
  if (!expect) append(list, "Expect:");
  return list;
}

// The URI libcurl is given: no user information (credentials are never sent from the URI), no
// fragment, the port always written.
std::string requestUrl(const Uri& uri) {
  std::string target = uri.pathAndQuery();
  if (target.empty() || target[0] != '/') target.insert(0, "/");
  return uri.scheme() + "://" + uri.host() + ":" + std::to_string(uri.port()) + target;
}

// Why libcurl gave up, in this library's words.
[[noreturn]] void transferFailed(CURLcode result, const char* detail, const std::string& id) {
  const std::string why = std::string(": ") + (detail[0] ? detail : curl_easy_strerror(result));
  switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
      throw Error("HTTP timeout talking to " + id + why);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      throw Error("cannot connect to " + id + why);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      throw Error("no trusted TLS connection to " + id + why);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_RECV_ERROR:
      throw Error("malformed HTTP response from " + id + why);
    case CURLE_OUT_OF_MEMORY:
      throw Error("out of memory in the HTTP request to " + id);
    default:
      throw Error("HTTP request to " + id + " failed" + why);
  }
}

// Sends one request, with the upload as its body when there is one, and gives the body of a
// successful (2xx) response. Any other final status, and every failure of the transfer, throws
// Error. It ends within the deadline of the settings, whatever the peer does.
ByteBlocks exchange(const Uri& uri, const std::string& method, const HTTPHeaders& headers, const ByteBlocks* upload) {
  startLibrary();
  const internal::HttpSettings settings = internal::httpSettings();
  Exchange state(uri);
  state.upload = upload;
  state.bodiless = method == "HEAD" && !upload;
  List fields = requestFields(headers);
  const std::string url = requestUrl(uri);
  Easy easy(curl_easy_init());
  if (!easy) throw Error("cannot set up an HTTP request to " + state.id);
  CURL* h = easy.get();
  state.handle = h;
  char detail[CURL_ERROR_SIZE] = "";
  set(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detail));
  set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
  set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
  set(curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  set(curl_easy_setopt(h, CURLOPT_PATH_AS_IS, 1L));
  set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.deadline.count())));
  set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connectDeadline.count())));
  set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedBytesPerSecond));
  set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.lowSpeedTime.count())));
  if (!state.bodiless) set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAllocationBytes)));
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
  set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
  curl_blob trusted{const_cast<char*>(settings.trustedCertificates.data()), settings.trustedCertificates.size(),
                    CURL_BLOB_NOCOPY};
  if (!settings.trustedCertificates.empty()) {
    set(curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &trusted));
    set(curl_easy_setopt(h, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
  }
  set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, fields.get()));
  set(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader));
  set(curl_easy_setopt(h, CURLOPT_HEADERDATA, &state));
  set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody));
  set(curl_easy_setopt(h, CURLOPT_WRITEDATA, &state));
  if (upload) {
    set(curl_easy_setopt(h, CURLOPT_UPLOAD, 1L));
    set(curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(upload->size())));
    set(curl_easy_setopt(h, CURLOPT_READFUNCTION, onUpload));
    set(curl_easy_setopt(h, CURLOPT_READDATA, &state));
  }
  if (method == "HEAD" && !upload) set(curl_easy_setopt(h, CURLOPT_NOBODY, 1L));
  else if (method != (upload ? "PUT" : "GET")) set(curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method.c_str()));

  const CURLcode result = curl_easy_perform(h);
  if (state.failure) std::rethrow_exception(state.failure);
  if (result != CURLE_OK) transferFailed(result, detail, state.id);
  state.checkStatus();
  return std::move(state.body);
}

#else

ByteBlocks exchange(const Uri&, const std::string&, const HTTPHeaders&, const ByteBlocks*) {
  throw NotImplemented("HTTP transport not available on this platform");
}

#endif

// The body of a response, read-only.
class ResponseBody final : public RandomAccess {
 public:
  ResponseBody(std::string id, ByteBlocks bytes) : id_(std::move(id)), bytes_(std::move(bytes)) {}
  ~ResponseBody() override = default;

  std::shared_ptr<DataStorage> storage() const override { return nullptr; }
  const std::string& resourceId() const override { return id_; }
  RandomAccessCapabilitySet capabilities() const override {
    return internal::randomCapabilities(true, false, false);
  }
  size_t size() const override { return bytes_.size(); }
  size_t read(size_t position, size_t size, void* buffer) override { return bytes_.read(position, size, buffer); }
  size_t write(size_t, size_t, const void*) override { throw NotImplemented("an HTTP response body is read-only"); }
  void resize(size_t) override { throw NotImplemented("an HTTP response body has a fixed size"); }

 private:
  std::string id_;
  ByteBlocks bytes_;
};

// Keeps what is written and sends it as the body of one request on flush(), or when the stream
// goes if it was never flushed; either way the request ends within the deadline.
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
    body_.append(buffer, size);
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
  ByteBlocks body_;
  bool sent_ = false;
  bool fail_ = false;
};

}  // namespace

std::shared_ptr<RandomAccess> RandomAccessFactory::openHTTPRead(const Uri& uri, const std::string& method,
                                                                const HTTPHeaders& headers) {
  checkRequest(uri, method);
  return std::make_shared<ResponseBody>(shown(uri), exchange(uri, method, headers, nullptr));
}

std::shared_ptr<StreamAccess> StreamAccessFactory::openHTTPWrite(const Uri& uri, const std::string& method,
                                                                 const HTTPHeaders& headers) {
  checkRequest(uri, method);
  return std::make_shared<UploadStream>(uri, method, headers);
}

}  // namespace tamrel
