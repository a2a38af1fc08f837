// The test's ways of handing library objects to the storage, access and stream-director exports.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <tamrel/Access.h>

#include "Caller.h"
#include "Handles.h"
#include "TamrelNetWrapper.h"

namespace access_test {

using handles::held;
using handles::hold;

// A stream with the library's bodies and a fixed name: what the base stream does and says of
// itself.
class BaseStream : public tamrel::StreamAccess {
 public:
  explicit BaseStream(std::string id) : id_(std::move(id)) {}
  std::shared_ptr<tamrel::DataStorage> storage() const override { return {}; }
  const std::string& resourceId() const override { return id_; }
  tamrel::StreamAccessCapabilitySet capabilities() const override { return {}; }
  bool eof() const override { return false; }
  bool fail() const override { return false; }

 private:
  std::string id_;
};

}  // namespace access_test
