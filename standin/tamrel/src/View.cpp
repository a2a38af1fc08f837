// The view base class, the extension classes' library members and the extension provider.
#include <tamrel/Error.h>
#include <tamrel/View.h>

#include <string>

namespace tamrel {

View::~View() = default;

// A linear search in insertion order. setExtension() keeps at most one entry per id, so the first
// match is the only one; an unknown id gives null.
std::shared_ptr<Extension> View::extension(size_t id) const {
  for (const auto& entry : extensions_)
    if (entry.first == id) return entry.second;
  return nullptr;
}

// Looks the origin up by id on each call, so a record replaced through setExtension() is seen at
// once.
std::shared_ptr<ViewOriginExtension> View::viewOrigin() const {
  return ViewOriginExtension::cast(extension(ViewOriginExtension::EXTENSION_ID));
}

// A non-null extension replaces the entry with the same id or is appended; null removes the entry,
// and does nothing if there is none.
void View::setExtension(size_t id, std::shared_ptr<Extension> extension) {
  for (auto it = extensions_.begin(); it != extensions_.end(); ++it) {
    if (it->first != id) continue;
    if (extension)
      it->second = std::move(extension);
    else
      extensions_.erase(it);
    // Leaving at once is required after erase(), which invalidates the iterator the loop would
    // otherwise advance. It also keeps the appending step below from running for an id already
    // handled.
    return;
  }
  if (extension) extensions_.emplace_back(id, std::move(extension));
}

// Out-of-line destructors: the classes' virtual tables and type information live here.
TilingInfoExtension::~TilingInfoExtension() = default;
ParallelAccessExtension::~ParallelAccessExtension() = default;
ViewOriginExtension::~ViewOriginExtension() = default;
ColumnUnitExtension::~ColumnUnitExtension() = default;
ColumnRenamingExtension::~ColumnRenamingExtension() = default;
LutExtension::~LutExtension() = default;

std::string ParallelAccessExtension::toString() const {
  const uint64_t mask = capabilities().value();
  std::string text;
  // Appends the word if its flag is set, with a comma only when something precedes it. Both flags
  // give "ParallelAccessExtension(ParallelRead, ParallelWrite)", none gives
  // "ParallelAccessExtension()". A new capability needs its own call below to show up in the text.
  const auto name = [&](ParallelAccessCapability flag, const char* word) {
    if (!ParallelAccessCapabilitySet(mask).has(ParallelAccessCapabilitySet(flag))) return;
    if (!text.empty()) text += ", ";
    text += word;
  };
  name(ParallelAccessCapability::ParallelRead, "ParallelRead");
  name(ParallelAccessCapability::ParallelWrite, "ParallelWrite");
  return "ParallelAccessExtension(" + text + ")";
}

namespace {

const char* originName(DataOrigin origin) {
  // There is no default case, so compilers can warn when an enumerator is added but not named
  // here. A value outside the enumeration falls through to the final return.
  switch (origin) {
    case DataOrigin::Unknown: return "Unknown";
    case DataOrigin::Memory: return "Memory";
    case DataOrigin::Buffer: return "Buffer";
    case DataOrigin::File: return "File";
    case DataOrigin::RandomAccess: return "RandomAccess";
    case DataOrigin::Derived: return "Derived";
    case DataOrigin::Decoded: return "Decoded";
    case DataOrigin::Cuda: return "Cuda";
  }
  return "Unknown";
}

}  // namespace

// Built from the accessors alone, so it suits whichever class implements them. Only a count of
// exactly one gets the singular: "0 parents", "1 parent", "2 parents".
std::string ViewOriginExtension::toString() const {
  const size_t parents = parentCount();
  return "ViewOrigin(uid " + std::to_string(uid()) + ", " + originName(dataOrigin()) + ", \"" +
         displayName() + "\", " + std::to_string(parents) + (parents == 1 ? " parent)" : " parents)");
}

std::shared_ptr<TilingInfoExtension> ExtensionProvider::toTilingInfo(std::shared_ptr<Extension> extension) {
  return TilingInfoExtension::cast(extension);
}

std::shared_ptr<ParallelAccessExtension> ExtensionProvider::toParallelAccess(std::shared_ptr<Extension> extension) {
  return ParallelAccessExtension::cast(extension);
}

std::shared_ptr<ViewOriginExtension> ExtensionProvider::toViewOrigin(std::shared_ptr<Extension> extension) {
  return ViewOriginExtension::cast(extension);
}

}  // namespace tamrel
