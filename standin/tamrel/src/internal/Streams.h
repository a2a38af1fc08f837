// The library's own streams, random accesses and storages over memory, caller buffers and files.
// The factories make them through these functions; nothing outside the library sees the classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/Access.h>

namespace tamrel {
namespace internal {

// A readable, writable, seekable stream over its own bytes, positioned at 0. Writing past the
// end grows it. No storage; resourceId "memory:<uid>".
std::shared_ptr<StreamAccess> makeMemoryStream(size_t size);  // size zero bytes
std::shared_ptr<StreamAccess> makeMemoryStream(std::vector<uint8_t> bytes);

// A resizable random access over its own bytes. No storage; resourceId "memory:<uid>".
std::shared_ptr<RandomAccess> makeMemoryRandomAccess(size_t size);  // size zero bytes
std::shared_ptr<RandomAccess> makeMemoryRandomAccess(std::vector<uint8_t> bytes);

// A fixed-size random access working in place on a caller's buffer, which must outlive it.
// A null buffer with a size above 0: InvalidArgument.
std::shared_ptr<RandomAccess> makeBufferRandomAccess(void* buffer, size_t size);

enum class FileMode {
  Read,       // an existing file; Error ("cannot open '<path>' for reading") otherwise
  Write,      // created or truncated
  ReadWrite,  // created when missing, not truncated
};

// A seekable stream on a file (binary). Its storage is the file-system storage of the file's
// directory; its resourceId the path as given.
std::shared_ptr<StreamAccess> openFileStream(const std::string& path, FileMode mode);

// A fixed-size random access onto the bytes of an existing file; writes go to the file.
// writable false refuses writes (NotImplemented). A missing file: Error.
std::shared_ptr<RandomAccess> mapFile(const std::string& path, bool writable = true);

// The storage of the files of one directory (source() is the directory as given). Names are
// relative to it: empty names, absolute names and names with "..": InvalidArgument. mode bit 1
// read, bit 2 write; other values: InvalidArgument. A missing file opened with mode 1: empty.
std::shared_ptr<DataStorage> makeFileStorage(const std::string& directory);

}  // namespace internal
}  // namespace tamrel
