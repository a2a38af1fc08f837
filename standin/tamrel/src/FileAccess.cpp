// Streams and random accesses on files, and the storage of the files of a directory. Files are
// opened in binary mode.
#include <algorithm>
#include <fstream>
#include <limits>
#include <mutex>
#include <utility>

#include <tamrel/Error.h>

#include "internal/AccessDetail.h"
#include "internal/Streams.h"

namespace tamrel {
namespace internal {
namespace {

// Probes by opening for reading, so a file that exists but may not be read counts as missing.
bool fileExists(const std::string& path) {
  std::ifstream probe(path, std::ios::in | std::ios::binary);
  return probe.is_open();
}

// The directory part of a path, "." for a bare name.
std::string directoryOf(const std::string& path) {
#if defined(_WIN32)
  const size_t slash = path.find_last_of("/\\");
#else
  const size_t slash = path.find_last_of('/');
#endif
  if (slash == std::string::npos) return ".";
  // Keeps the slash of a file in the root: "/a.bin" gives "/", where the general case would give
  // an empty string.
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

// The size of an open file; its position is left undefined.
size_t fileSize(std::fstream& file, const std::string& path) {
  // A stream with its fail bit set refuses to seek or tell, so flags left by earlier work go
  // first.
  file.clear();
  file.seekg(0, std::ios::end);
  const std::streamoff end = file.tellg();
  if (end < 0) {
    file.clear();
    throw Error("cannot read the size of '" + path + "'");
  }
  return static_cast<size_t>(end);
}

// Also used before writes: a file stream has one joint position for both directions, and it needs
// a seek when switching between them.
void moveTo(std::fstream& file, size_t position, const std::string& path) {
  file.clear();
  // Checked before the cast, which would turn such a position into a negative offset.
  if (position > static_cast<uint64_t>(std::numeric_limits<std::streamoff>::max()))
    throw InvalidArgument("position beyond the largest file offset");
  file.seekg(static_cast<std::streamoff>(position), std::ios::beg);
  if (file.fail()) {
    file.clear();
    throw Error("cannot seek in '" + path + "'");
  }
}

// Gives the number of bytes read, which is below size when the file ends first; only a bad stream
// throws.
size_t readAt(std::fstream& file, size_t position, size_t size, void* buffer, const std::string& path) {
  moveTo(file, position, path);
  size_t done = 0;
  // In pieces that fit the stream's signed count.
  while (done < size) {
    const size_t piece = std::min<size_t>(size - done, size_t(1) << 30);
    file.read(static_cast<char*>(buffer) + done, static_cast<std::streamsize>(piece));
    const size_t got = static_cast<size_t>(file.gcount());
    done += got;
    if (file.bad()) {
      file.clear();
      throw Error("cannot read '" + path + "'");
    }
    // A short piece means the end of the file. It has set the eof and fail bits, which are cleared
    // below so that they don't outlive this call.
    if (got < piece) break;
  }
  file.clear();
  return done;
}

// All or an exception: after a failure, earlier pieces may already be in the file. Success may
// still leave bytes in the stream's buffer until a flush.
void writeAt(std::fstream& file, size_t position, size_t size, const void* buffer, const std::string& path) {
  moveTo(file, position, path);
  size_t done = 0;
  while (done < size) {
    const size_t piece = std::min<size_t>(size - done, size_t(1) << 30);
    file.write(static_cast<const char*>(buffer) + done, static_cast<std::streamsize>(piece));
    if (!file) {
      file.clear();
      throw Error("cannot write '" + path + "'");
    }
    done += piece;
  }
}

// What every access on a file has: its path, the storage of its directory and the open file.
// A read or a write is a seek and a transfer on the one file: each runs whole under the lock, so
// that accesses shared between threads (an image's pixels read by several) keep them together.
template <class Base>
class OnFile : public Base {
 public:
  std::shared_ptr<DataStorage> storage() const override { return storage_; }
  const std::string& resourceId() const override { return path_; }

 protected:
  // storage: the storage that opens the file, or none for the storage of its directory.
  OnFile(std::string path, std::shared_ptr<DataStorage> storage)
      : path_(std::move(path)), storage_(storage ? std::move(storage) : makeFileStorage(directoryOf(path_))) {}
  // The caller's purpose is added to the error text as it is, so it brings its own leading space.
  void open(std::ios::openmode flags, const char* purpose) {
    file_.open(path_, flags | std::ios::binary);
    if (!file_.is_open()) throw Error("cannot open '" + path_ + "'" + purpose);
  }
  // Takes no lock: the callers already hold lock_, and a std::mutex must not be locked twice by
  // the same thread.
  void flushFile() {
    file_.clear();
    if (!file_.flush()) {
      file_.clear();
      throw Error("cannot write '" + path_ + "'");
    }
  }

  using Hold = std::lock_guard<std::mutex>;

  // Must stay declared before storage_, whose initializer reads it to find the directory.
  std::string path_;
  std::shared_ptr<DataStorage> storage_;
  std::mutex lock_;  // over file_ and the state that goes with it
  std::fstream file_;
};

// Keeps its own position_ and seeks there before each transfer, so other work may move the file's
// position freely between calls.
class FileStream : public OnFile<FlaggedStream> {
 public:
  FileStream(std::string path, FileMode mode, std::shared_ptr<DataStorage> storage)
      : OnFile(std::move(path), std::move(storage)), mode_(mode) {
    std::ios::openmode flags = std::ios::binary;
    switch (mode_) {
      case FileMode::Read: flags |= std::ios::in; break;
      case FileMode::Write: flags |= std::ios::out | std::ios::trunc; break;
      case FileMode::ReadWrite:
        // Opening with in and out fails on a missing file, so an empty one is created first; an
        // existing file keeps its contents.
        if (!fileExists(path_)) std::ofstream(path_, std::ios::out | std::ios::binary);
        flags |= std::ios::in | std::ios::out;
        break;
    }
    open(flags, mode_ == FileMode::Read ? " for reading" : " for writing");
  }
  // A failed flush goes unreported here, since a destructor should not throw; call flush()
  // beforehand to learn of it.
  ~FileStream() override {
    if (file_.is_open()) file_.flush();
  }

  StreamAccessCapabilitySet capabilities() const override {
    return streamCapabilities(mode_ != FileMode::Write, mode_ != FileMode::Read, true, false);
  }

  size_t read(size_t size, void* buffer) override {
    // Needs no lock, as mode_ is fixed once the stream is constructed.
    if (mode_ == FileMode::Write) throw NotImplemented("'" + path_ + "' is open for writing only");
    const Hold hold(lock_);
    const size_t count = readAt(file_, position_, size, buffer, path_);
    position_ += count;
    afterRead(count, size);
    return count;
  }
  // Leaves position_ where it is and skips afterRead(), so the next read() starts with this same
  // byte. At the end of the file it throws, where read() gives 0.
  uint8_t peek() override {
    if (mode_ == FileMode::Write) throw NotImplemented("'" + path_ + "' is open for writing only");
    uint8_t byte = 0;
    const Hold hold(lock_);
    if (readAt(file_, position_, 1, &byte, path_) == 0) throw Error("end of stream");
    return byte;
  }
  size_t write(size_t size, const void* buffer) override {
    if (mode_ == FileMode::Read) throw NotImplemented("'" + path_ + "' is open for reading only");
    const Hold hold(lock_);
    // Worked out before anything is written, and stored only after the write succeeds, so a
    // failure leaves position_ unchanged.
    const size_t end = rangeEnd(position_, size);
    writeAt(file_, position_, size, buffer, path_);
    position_ = end;
    return size;
  }
  void flush() override {
    const Hold hold(lock_);
    flushFile();
  }
  size_t tell() override {
    const Hold hold(lock_);
    return position_;
  }
  void seek(int64_t offset, SeekOrigin origin) override {
    const Hold hold(lock_);
    // Measured anew on each call, because writes may have made the file longer.
    const size_t end = fileSize(file_, path_);
    const size_t target = seekTarget(offset, origin, position_, end);
    // The end itself is allowed. The limit holds for Read only: in a 10-byte file, this check
    // stops a target of 11 there but lets it through in the writing modes.
    if (mode_ == FileMode::Read && target > end) throw InvalidArgument("seek beyond the end of '" + path_ + "'");
    position_ = target;
    clearState();
  }

 private:
  FileMode mode_;
  size_t position_ = 0;
};

// The bytes of a file at the time it is opened, read and written in place.
class FileRandomAccess : public OnFile<RandomAccess> {
 public:
  FileRandomAccess(std::string path, bool writable, std::shared_ptr<DataStorage> storage)
      : OnFile(std::move(path), std::move(storage)), writable_(writable) {
    // Adding out to in does not truncate, and the file has to exist already.
    open(std::ios::in | (writable_ ? std::ios::out : std::ios::openmode()), "");
    size_ = fileSize(file_, path_);
  }
  RandomAccessCapabilitySet capabilities() const override { return randomCapabilities(true, writable_, false); }
  size_t size() const override { return size_; }
  size_t read(size_t position, size_t size, void* buffer) override {
    // Read without the lock, since size_ is set in the constructor and never changes afterwards.
    if (position >= size_) return 0;
    const Hold hold(lock_);
    // Cut to the size taken at opening: in a file of 100 bytes, 20 bytes from position 90 become
    // 10.
    return readAt(file_, position, std::min(size, size_ - position), buffer, path_);
  }
  size_t write(size_t position, size_t size, const void* buffer) override {
    if (!writable_) throw NotImplemented("'" + path_ + "' is open for reading only");
    // Writes stay within the size taken at opening: with 100 bytes, 5 bytes at 95 fit and 6 throw.
    if (rangeEnd(position, size) > size_) throw InvalidArgument("write beyond the end of '" + path_ + "'");
    const Hold hold(lock_);
    writeAt(file_, position, size, buffer, path_);
    // Unlike FileStream, passes each write on to the operating system at once, so a failure shows
    // up in this call.
    flushFile();
    return size;
  }
  void resize(size_t) override { throw NotImplemented("a mapped file cannot be resized"); }

 private:
  bool writable_;
  size_t size_ = 0;
};

// Each opened file holds a shared pointer to its storage. shared_from_this() needs the storage
// itself to be owned by a shared_ptr, as makeFileStorage() arranges.
class FileStorage : public DataStorage, public std::enable_shared_from_this<FileStorage> {
 public:
  explicit FileStorage(std::string directory) : directory_(std::move(directory)) {}

  std::shared_ptr<StreamAccess> openStreamAccess(const std::string& name, int32_t mode) override {
    const std::string path = pathOf(name, mode);
    // A missing file gives a null pointer when only reading; other failures to open throw.
    if (mode == 1 && !fileExists(path)) return {};
    // pathOf() has limited the mode to 1 to 3, so what remains here is 3. Mode 2 empties an
    // existing file.
    const FileMode fileMode = mode == 1 ? FileMode::Read : mode == 2 ? FileMode::Write : FileMode::ReadWrite;
    return std::make_shared<FileStream>(path, fileMode, shared_from_this());
  }
  // Modes 2 and 3 act alike here: a missing file is created empty, and an existing one keeps its
  // contents, even in mode 2.
  std::shared_ptr<RandomAccess> openRandomAccess(const std::string& name, int32_t mode) override {
    const std::string path = pathOf(name, mode);
    if (!fileExists(path)) {
      if (mode == 1) return {};
      if (!std::ofstream(path, std::ios::out | std::ios::binary)) throw Error("cannot create '" + path + "'");
    }
    return std::make_shared<FileRandomAccess>(path, mode != 1, shared_from_this());
  }
  const std::string& source() const override { return directory_; }

 private:
  std::string pathOf(const std::string& name, int32_t mode) const {
    const bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\' ||
                                            (name.size() > 1 && name[1] == ':'));
    // Turns away empty names, a leading slash or backslash, a colon as second character, and ".."
    // anywhere, so "a..b" is refused as well. Names with inner slashes such as "a/b" pass.
    if (name.empty() || absolute || name.find("..") != std::string::npos)
      throw InvalidArgument("invalid resource name '" + name + "'");
    if (mode < 1 || mode > 3) throw InvalidArgument("invalid open mode " + std::to_string(mode));
    return directory_ + "/" + name;
  }
  std::string directory_;
};

}  // namespace

std::shared_ptr<StreamAccess> openFileStream(const std::string& path, FileMode mode) {
  // With no storage given, OnFile makes one for the file's directory: "data/a.bin" gets a storage
  // whose source() is "data".
  return std::make_shared<FileStream>(path, mode, nullptr);
}

std::shared_ptr<RandomAccess> mapFile(const std::string& path, bool writable) {
  return std::make_shared<FileRandomAccess>(path, writable, nullptr);
}

std::shared_ptr<DataStorage> makeFileStorage(const std::string& directory) {
  return std::make_shared<FileStorage>(directory);
}

}  // namespace internal
}  // namespace tamrel
