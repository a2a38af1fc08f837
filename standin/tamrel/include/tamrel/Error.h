#pragma once

#include <exception>
#include <string>

#include <tamrel/Export.h>

namespace tamrel {

// The library's base exception.
class TAMREL_API Error : public std::exception {
 public:
  explicit Error(const std::string& message);
  ~Error() override;
  const char* what() const noexcept override;

 private:
  std::string message_;
};

// The arguments are wrong for the object or the operation.
class TAMREL_API InvalidArgument : public Error {
 public:
  explicit InvalidArgument(const std::string& message);
  ~InvalidArgument() override;
};

// The object or the type does not offer the operation.
class TAMREL_API NotImplemented : public Error {
 public:
  explicit NotImplemented(const std::string& message);
  ~NotImplemented() override;
};

}  // namespace tamrel
