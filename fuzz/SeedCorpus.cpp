// Writes the seed corpora of the decode targets: valid encodings of every value kind and of a few
// image and data-frame views, made and encoded through the exports, each preceded by the
// target's selector byte. Usage: fuzz_seeds DIRECTORY (writes DIRECTORY/decode_values and
// DIRECTORY/decode_views).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzCaller.h"
#include "Kinds.h"

#include "TamrelNetWrapper.h"

namespace {

// The low byte is the bit depth and the next byte the element count, which image() uses to size
// its buffer: 0x30140 has 0x40, so 64 bits, and 0x01, so one element.
constexpr uint64_t kUint8 = 0x10108, kUint16 = 0x10110, kFloat64 = 0x30140, kUtf8String = 0x40108;

// Each kind's maker, in the order of the kind table; an array takes its shape.
using Maker = void* (*)(void* shape);
// The five makers follow the order of FUZZ_ELEMENT. The VectorX maker fills its three elements
// with 1, 2 and 3, and its loop is skipped when the vector could not be made.
#define SEED_MAKERS(S)                                                           \
  [](void*) {                                                                    \
    void* v = CSharp_Tamrel_new_VectorX##S##__SWIG_1(3);                         \
    for (uint32_t i = 0; v && i < 3; ++i) CSharp_Tamrel_VectorX##S##_SetAt(v, i, 1 + i); \
    return v;                                                                    \
  },                                                                             \
      [](void*) { return CSharp_Tamrel_new_Vector2##S##__SWIG_0(); },            \
      [](void*) { return CSharp_Tamrel_new_Vector3##S##__SWIG_0(); },            \
      [](void*) { return CSharp_Tamrel_new_Vector4##S##__SWIG_0(); },            \
      [](void* shape) { return CSharp_Tamrel_new_ArrayX##S##__SWIG_0(shape); },
// main pairs entry i with fuzz::kKinds[i], so the order must be that of FUZZ_KINDS. A maker in the
// wrong place would hand its object to another type's encode and destroy exports.
const Maker kMakers[] = {
    SEED_MAKERS(u8) SEED_MAKERS(i8) SEED_MAKERS(u16) SEED_MAKERS(i16) SEED_MAKERS(u32)
    SEED_MAKERS(i32) SEED_MAKERS(u64) SEED_MAKERS(i64) SEED_MAKERS(f) SEED_MAKERS(d)
    [](void*) { return CSharp_Tamrel_new_Matrix3f(); },
    [](void*) { return CSharp_Tamrel_new_Matrix4f(); },
    [](void*) { return CSharp_Tamrel_new_Matrix3d(); },
    [](void*) { return CSharp_Tamrel_new_Matrix4d(); },
};
#undef SEED_MAKERS
// This checks the number only, ten element types times five plus four matrices, or 54; two swapped
// rows would still pass.
static_assert(sizeof kMakers / sizeof kMakers[0] == fuzz::kKindCount, "one maker per kind");

// The caller owns the vector and frees it with CSharp_Tamrel_delete_VectorXu64.
void* extents(std::initializer_list<uint64_t> values) {
  void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(static_cast<uint32_t>(values.size()));
  uint32_t i = 0;
  for (const uint64_t value : values) CSharp_Tamrel_VectorXu64_SetAt(v, i++, value);
  return v;
}

// Encodes an object of the kind into a fresh memory stream and writes selector + bytes.
bool write_seed(const std::filesystem::path& file, uint8_t selector, const fuzz::Kind& kind, void* object) {
  if (!object) {
    std::fprintf(stderr, "fuzz_seeds: no %s for %s\n", kind.name, file.string().c_str());
    return false;
  }
  void* stream = fuzz::stream_of(nullptr, 0);
  // encode returns nothing, so a failure shows only as a rise in the report count. The count runs
  // for the whole program, hence the snapshot just before the call.
  const uint64_t before = fuzz::reports();
  kind.encode(object, stream);
  std::vector<uint8_t> bytes = fuzz::contents(stream);
  CSharp_Tamrel_delete_StreamAccess(stream);
  // This function takes over the object; freeing it before the check covers both the failed and
  // the successful path.
  kind.destroy(object);
  if (fuzz::reports() != before || bytes.empty()) {
    std::fprintf(stderr, "fuzz_seeds: encoding %s for %s failed\n", kind.name, file.string().c_str());
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  // decode_records reduces this byte modulo the number of kinds, so an index below that number
  // selects its own kind again.
  out.put(static_cast<char>(selector));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failure to open or write leaves the stream in a failed state, so this one test covers the
  // steps above.
  return static_cast<bool>(out);
}

// An image of the shape and type whose bytes count up, in mm; with a small metadata tree when asked.
void* image(std::initializer_list<uint64_t> shape, uint64_t typeId, bool metadata) {
  void* s = extents(shape);
  void* type = CSharp_Tamrel_new_DataType__SWIG_1(typeId);
  void* root = nullptr;
  if (metadata) {
    root = CSharp_Tamrel_new_MetadataNode__SWIG_0("scan", nullptr);
    void* exposure = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_9(0.5);
    void* name = CSharp_Tamrel_VariantDataValueFactory_Create__SWIG_10("probe");
    // CreatePath hands back a node handle that is not needed here and is freed at once; the tree
    // is reached through root.
    CSharp_Tamrel_delete_MetadataNode(CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, "acquisition/exposure", exposure));
    CSharp_Tamrel_delete_MetadataNode(CSharp_Tamrel_MetadataNodeHelper_CreatePath(root, "operator", name));
    CSharp_Tamrel_delete_VariantDataValue(exposure);
    CSharp_Tamrel_delete_VariantDataValue(name);
  }
  void* made = CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(s, type, nullptr, root);
  if (made) {
    size_t count = 1;
    for (const uint64_t e : shape) count *= e;
    // The identifier's low byte is the bit depth, the next the element count.
    std::vector<uint8_t> pixels(count * ((typeId & 0xff) / 8) * ((typeId >> 8) & 0xff));
    // The cast keeps the low byte, so the pattern runs 1, 8, 15 and wraps at i = 37, where 260
    // becomes 4.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    void* origin = CSharp_Tamrel_new_VectorXu64__SWIG_1(static_cast<uint32_t>(shape.size()));
    void* region = CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, s);
    CSharp_Tamrel_ImageView_WriteRegion(made, region, pixels.data());
    CSharp_Tamrel_delete_RegionXu64(region);
    CSharp_Tamrel_delete_VectorXu64(origin);
    CSharp_Tamrel_ImageView_SetSpatialUnit(made, "mm");
  }
  // These handles are released whether or not the image was made, and root exists only when
  // metadata was asked for.
  if (root) CSharp_Tamrel_delete_MetadataNode(root);
  CSharp_Tamrel_delete_DataType(type);
  CSharp_Tamrel_delete_VectorXu64(s);
  return made;
}

void* frame() {
  void* shape = CSharp_Tamrel_new_Vector2u64__SWIG_0();
  CSharp_Tamrel_Vector2u64_SetAt(shape, 0, 3);
  CSharp_Tamrel_Vector2u64_SetAt(shape, 1, 2);
  // The two names before the null match the second extent of the shape, 2.
  const char* const names[] = {"length", "label", nullptr};
  const uint64_t types[] = {kFloat64, kUtf8String, kUint16};
  void* made = CSharp_Tamrel_DataFrameViewFactory_Allocate__SWIG_0(shape, names, types);
  CSharp_Tamrel_delete_Vector2u64(shape);
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIRECTORY\n");
    return 2;
  }
  fuzz::register_callbacks();
  const std::filesystem::path top(argv[1]);
  const std::filesystem::path values = top / "decode_values", views = top / "decode_views";
  std::filesystem::create_directories(values);
  std::filesystem::create_directories(views);

  bool ok = true;
  // One 2 x 3 shape serves all makers, though only the ArrayX ones read it, so it is freed after
  // the loop.
  void* shape = extents({2, 3});
  // The &= does not short-circuit, so one failed seed is remembered in the exit status while the
  // others are still written.
  for (size_t i = 0; i < fuzz::kKindCount; ++i)
    ok &= write_seed(values / (std::string(fuzz::kKinds[i].name) + ".bin"), static_cast<uint8_t>(i), fuzz::kKinds[i],
                     kMakers[i](shape));
  CSharp_Tamrel_delete_VectorXu64(shape);

  const fuzz::Kind& images = fuzz::kViews[0];
  ok &= write_seed(views / "image-u8.bin", 0, images, image({4, 3}, kUint8, false));
  ok &= write_seed(views / "image-u16-3d.bin", 0, images, image({2, 2, 2}, kUint16, false));
  ok &= write_seed(views / "image-f64-metadata.bin", 0, images, image({3, 2}, kFloat64, true));
  // The selector is the index into fuzz::kViews, 0 for images and 1 for data frames, and must
  // agree with the kind passed beside it.
  ok &= write_seed(views / "frame.bin", 1, fuzz::kViews[1], frame());
  return ok ? 0 : 1;
}
