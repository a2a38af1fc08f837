#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <tamrel/Export.h>
#include <tamrel/FlagSet.h>

namespace tamrel {

// Where a stream's seek offset counts from.
enum class SeekOrigin : int32_t { Begin = 0, Current = 1, End = 2 };

class DataStorage;
class StreamAccess;
class RandomAccess;

// A place that holds named resources (a directory, for files) and opens streams and random
// accesses on them. mode: bit 1 read, bit 2 write (3 both; write creates a missing resource).
// A missing resource opened for reading only gives an empty pointer.
class TAMREL_API DataStorage {
 public:
  virtual std::shared_ptr<StreamAccess> openStreamAccess(const std::string& name, int32_t mode) = 0;
  virtual std::shared_ptr<RandomAccess> openRandomAccess(const std::string& name, int32_t mode) = 0;
  // What the storage is, for example the directory; the reference lives with the storage.
  virtual const std::string& source() const = 0;
  virtual ~DataStorage();

 protected:
  DataStorage() = default;
  DataStorage(const DataStorage&) = default;
  DataStorage& operator=(const DataStorage&) = default;
};

// Anything that reaches the bytes of one resource.
class TAMREL_API DataAccess {
 public:
  virtual ~DataAccess();
  // The storage that opened the access; empty for accesses of no storage (memory).
  virtual std::shared_ptr<DataStorage> storage() const = 0;
  // The name of the resource (a file's path, "memory:<uid>"); the reference lives with the access.
  virtual const std::string& resourceId() const = 0;

 protected:
  DataAccess() = default;
  DataAccess(const DataAccess&) = default;
  DataAccess& operator=(const DataAccess&) = default;
};

// Sequential reading and writing with a position and state flags.
// The bodies of the base are what a stream without the operation does: good() is true, read,
// peek, write, tell and seek throw NotImplemented, flush does nothing and there is no buffer.
class TAMREL_API StreamAccess : public DataAccess {
 public:
  StreamAccess() = default;
  ~StreamAccess() override;

  virtual StreamAccessCapabilitySet capabilities() const = 0;
  virtual bool good() const;
  virtual bool eof() const = 0;
  virtual bool fail() const = 0;
  // Reads up to size bytes into buffer; returns the count read (fewer at the end, which sets eof).
  virtual size_t read(size_t size, void* buffer);
  // The next byte without consuming it; Error at the end of the stream.
  virtual uint8_t peek();
  // Writes size bytes; returns the count written.
  virtual size_t write(size_t size, const void* buffer);
  virtual void flush();
  virtual size_t tell();
  virtual void seek(int64_t offset, SeekOrigin origin);
  // The stream's bytes in memory, where it has them; null otherwise.
  virtual void* buffer();
  virtual const void* bufferReadOnly() const;
  virtual size_t bufferSize();

  // "StreamAccess(<resourceId>)".
  std::string toString() const;
  // Whether every flag of flags is among the stream's capabilities.
  bool support(StreamAccessCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }
};

// A byte store of known size, read and written at given positions.
class TAMREL_API RandomAccess : public DataAccess {
 public:
  RandomAccess() = default;
  ~RandomAccess() override;

  virtual RandomAccessCapabilitySet capabilities() const = 0;
  virtual size_t size() const = 0;
  // Reads up to size bytes at position; returns the count read (0 at or past the end).
  virtual size_t read(size_t position, size_t size, void* buffer) = 0;
  // Writes size bytes at position; a resizable access grows, a fixed one refuses to.
  virtual size_t write(size_t position, size_t size, const void* buffer) = 0;
  virtual void resize(size_t size) = 0;

  // "RandomAccess(<resourceId>)".
  std::string toString() const;
  // Whether every flag of flags is among the access's capabilities.
  bool support(RandomAccessCapabilitySet flags) const {
    return (capabilities().value() & flags.value()) == flags.value();
  }
};

// Tells streams among accesses.
class TAMREL_API StreamAccessProvider {
 public:
  static bool isStreamAccess(std::shared_ptr<DataAccess> access) noexcept {
    return dynamic_cast<StreamAccess*>(access.get()) != nullptr;
  }
  // The stream, sharing ownership with access; empty when access is not a stream.
  static std::shared_ptr<StreamAccess> toStream(std::shared_ptr<DataAccess> access) noexcept {
    return std::dynamic_pointer_cast<StreamAccess>(access);
  }
};

// Tells random accesses among accesses.
class TAMREL_API RandomAccessProvider {
 public:
  static bool isRandomAccess(std::shared_ptr<DataAccess> access) noexcept {
    return dynamic_cast<RandomAccess*>(access.get()) != nullptr;
  }
  // The random access, sharing ownership with access; empty when access is not one.
  static std::shared_ptr<RandomAccess> toRandom(std::shared_ptr<DataAccess> access) noexcept {
    return std::dynamic_pointer_cast<RandomAccess>(access);
  }
};

}  // namespace tamrel
