#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <tamrel/Export.h>

namespace tamrel {

class DataFrameView;
class ImageView;
class VariantDataValue;
class View;

// Writes something somewhere in phases. The library offers the interface; writers derive from it.
class TAMREL_API Writer {
 public:
  virtual ~Writer();
  // writeInit(), writeData() and writeFinish() in one go.
  virtual void writeAll() = 0;
  virtual void writeInit() = 0;
  virtual void writeData() = 0;
  virtual void writeFinish() = 0;
  virtual std::string name() const = 0;
  virtual std::string version() const = 0;
  // An empty value resets the option.
  virtual void setOption(const std::string& key, std::shared_ptr<VariantDataValue> value) = 0;

  // "<name()> <version()>".
  std::string toString() const;

 protected:
  Writer() = default;
  Writer(const Writer&) = default;
  Writer& operator=(const Writer&) = default;
};

// Whether two views derive from a common view.
enum class CommonAncestorStatus : int32_t {
  No = 0,
  Yes = 1,
  Unknown = 2,  // a view does not tell where it comes from
};

class TAMREL_API DependencyGraph {
 public:
  // Yes when the ancestors of the two views, each view included, share a view; No when they do
  // not; Unknown when either view does not record its origin. Throws InvalidArgument for an
  // empty view.
  static CommonAncestorStatus hasCommonAncestor(std::shared_ptr<View> first, std::shared_ptr<View> second);
};

class TAMREL_API ViewTools {
 public:
  // Copies the cells of source into destination. Throws InvalidArgument for an empty view or
  // for shapes or column types that differ, NotImplemented when the source cannot be read or
  // the destination cannot be written.
  static void copy(std::shared_ptr<DataFrameView> source, std::shared_ptr<DataFrameView> destination);
  // Copies the pixels of source into destination, with the same rules.
  static void copy(std::shared_ptr<ImageView> source, std::shared_ptr<ImageView> destination);
};

}  // namespace tamrel
