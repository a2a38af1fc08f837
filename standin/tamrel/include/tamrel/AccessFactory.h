#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/Access.h>
#include <tamrel/Export.h>

namespace tamrel {

// A parsed URI: scheme ":" ["//" [userinfo "@"] host [":" port]] path ["?" query] ["#" fragment].
// The scheme is kept in lower case; everything else as written (percent escapes are checked, not
// decoded).
class TAMREL_API Uri {
 public:
  // Throws InvalidArgument for text that is not a URI of the form above: no scheme, a character
  // that no URI holds, a bad percent escape, a port that is not a number up to 65535. The message
  // shows the text without whatever may be user information.
  explicit Uri(const std::string& text);
  Uri(const Uri& other);
  Uri(Uri&& other) noexcept;
  Uri& operator=(const Uri& other);
  Uri& operator=(Uri&& other) noexcept;
  ~Uri();

  std::string scheme() const;
  // "[userinfo@]host[:port]" as written; empty without an authority.
  std::string authority() const;
  std::string host() const;
  // The explicit port, else 80 for http, 443 for https, 0 for every other scheme.
  uint16_t port() const;
  std::string userInfo() const;
  std::string path() const;
  std::string query() const;
  // The path, followed by "?" and the query when the URI has one.
  std::string pathAndQuery() const;
  // The URI recomposed from its parts.
  std::string toString() const;

 private:
  std::string scheme_;
  std::string userInfo_;
  std::string host_;
  std::string path_;
  std::string query_;
  std::string fragment_;
  uint16_t port_ = 0;
  bool hasAuthority_ = false;
  bool hasUserInfo_ = false;
  bool hasPort_ = false;
  bool hasQuery_ = false;
  bool hasFragment_ = false;
};

// An ordered list of HTTP header fields, sent in this order.
class TAMREL_API HTTPHeaders {
 public:
  struct Entry {
    std::string name;
    std::string value;
  };

  HTTPHeaders();
  HTTPHeaders(const HTTPHeaders& other);
  HTTPHeaders(HTTPHeaders&& other) noexcept;
  HTTPHeaders& operator=(const HTTPHeaders& other);
  HTTPHeaders& operator=(HTTPHeaders&& other) noexcept;
  ~HTTPHeaders();

  size_t size() const;
  // Throws InvalidArgument for an index at or above size().
  Entry at(size_t index) const;
  // Appends the entry. Throws InvalidArgument for a name that is not an HTTP token (empty, or
  // holding a separator such as ':' or a blank) and for a value holding CR, LF or another
  // control character but the tab.
  void add(const Entry& entry);
  void add(const std::string& name, const std::string& value) { add(Entry{name, value}); }

 private:
  std::vector<Entry> entries_;
};

// Opens streams. Every operation returns a new stream or throws; an empty result means that no
// handler serves the request (openURIWrite of a scheme without one).
class TAMREL_API StreamAccessFactory {
 public:
  // A readable, writable, seekable memory stream of size zero bytes, positioned at 0.
  static std::shared_ptr<StreamAccess> allocate(size_t size);
  // A memory stream holding the rest of the source, read to its end, positioned at 0.
  // Throws InvalidArgument for an empty source.
  static std::shared_ptr<StreamAccess> copyInMemory(std::shared_ptr<StreamAccess> stream);
  // file: openFileWrite(path()); http: openHTTPWrite(uri, "PUT", {}); https: NotImplemented;
  // any other scheme: an empty pointer.
  static std::shared_ptr<StreamAccess> openURIWrite(const Uri& uri);
  // A seekable stream over the access, starting at 0. Throws InvalidArgument for an empty access.
  static std::shared_ptr<StreamAccess> fromRandomAccess(std::shared_ptr<RandomAccess> access);
  // An existing file, read-only. Throws Error when it cannot be opened.
  static std::shared_ptr<StreamAccess> openFileRead(const std::string& path);
  // A file created or truncated, write-only. Throws Error when it cannot be created.
  static std::shared_ptr<StreamAccess> openFileWrite(const std::string& path);
  // A file read and written, created when missing, not truncated.
  static std::shared_ptr<StreamAccess> openFile(const std::string& path);
  // A write-only stream that keeps the body and sends one HTTP/1.1 request with it on flush()
  // (or when the stream goes, if it was never flushed). The text is the request method.
  // Throws InvalidArgument for a scheme other than http or https, a URI without host or a method
  // that is not a token; NotImplemented for https and where the platform has no transport.
  static std::shared_ptr<StreamAccess> openHTTPWrite(const Uri& uri, const std::string& method,
                                                     const HTTPHeaders& headers);
};

// Opens random accesses. Every operation returns a new access or throws; an empty result means
// that no handler serves the request (openURIRead of a scheme without one).
class TAMREL_API RandomAccessFactory {
 public:
  // A resizable memory access of size zero bytes.
  static std::shared_ptr<RandomAccess> allocate(size_t size);
  // A resizable memory copy of the access. Throws InvalidArgument for an empty access.
  static std::shared_ptr<RandomAccess> copyInMemory(std::shared_ptr<RandomAccess> access);
  // The caller's buffer in place, fixed size; the caller keeps it alive. Throws InvalidArgument
  // for a null buffer of a size above 0.
  static std::shared_ptr<RandomAccess> fromBuffer(void* buffer, size_t size);
  // file: mapFile(path()); http: openHTTPRead(uri, "GET", {}); https: NotImplemented; any other
  // scheme: an empty pointer.
  static std::shared_ptr<RandomAccess> openURIRead(const Uri& uri);
  // The window [offset, end) of the access, reads and writes passing through. Throws
  // InvalidArgument for an empty access or an offset beyond its end.
  static std::shared_ptr<RandomAccess> extractRegion(std::shared_ptr<RandomAccess> access, size_t offset);
  // The window [offset, offset + size) of the access. Throws InvalidArgument for an empty access
  // or a window that does not lie inside it.
  static std::shared_ptr<RandomAccess> extractRegion(std::shared_ptr<RandomAccess> access, size_t offset,
                                                     size_t size);
  // A resizable memory access holding the rest of the stream, read to its end. Throws
  // InvalidArgument for an empty stream.
  static std::shared_ptr<RandomAccess> fromStream(std::shared_ptr<StreamAccess> stream);
  // A fixed-size access onto the bytes of an existing file, writes going to the file. Throws
  // Error when the file cannot be opened.
  static std::shared_ptr<RandomAccess> mapFile(const std::string& path);
  // Sends one HTTP/1.1 request at once (the text is the method) and gives the response body as
  // a read-only access. Throws Error for a failed connection, a timeout, a malformed response or
  // a status of 400 or more; InvalidArgument and NotImplemented as openHTTPWrite.
  static std::shared_ptr<RandomAccess> openHTTPRead(const Uri& uri, const std::string& method,
                                                    const HTTPHeaders& headers);
};

}  // namespace tamrel
