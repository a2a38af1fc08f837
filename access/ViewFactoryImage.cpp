// The image factory: each export converts its arguments in order, calls one static member of
// tamrel::ImageViewFactory and returns the image made as a new shared handle, or null.
#include <memory>
#include <string>

#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/ViewFactory.h>

#include "access/ViewFactoryArgs.h"
#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::DataType;
using tamrel::ImageDimension;
using tamrel::ImageInterpretation;
using tamrel::ImageType;
using tamrel::ImageView;
using tamrel::ImageViewFactory;
using tamrel::LookUpTable;
using tamrel::MemoryLayout;
using tamrel::MultiImageView;
using tamrel::RandomAccess;
using tamrel::RegionXu64;
using tamrel::TensorView;
using tamrel::Vector2d;
using tamrel::VectorXu64;
using namespace tw::factory;

using F = ImageViewFactory;

// The casts from the flat values rely on the library's width of each enumeration they cast.
static_assert(sizeof(tamrel::MemoryLayout) == 4, "tamrel::MemoryLayout crosses as 32 bits");
// Interlace casts its 32-bit interpretation argument to this type.
static_assert(sizeof(tamrel::ImageInterpretation) == 4, "tamrel::ImageInterpretation crosses as 32 bits");
// The width matters most in ReinterpretAxes, which views a whole int32_t array as this type. With
// 4 bytes, element 1 lies at byte 4 on both sides; with 8 bytes the library would take the
// caller's elements 2 and 3 as its element 1, and four entries would run 16 bytes past the array.
static_assert(sizeof(tamrel::ImageDimension) == 4, "tamrel::ImageDimension crosses as 32 bits");

// Takes the handle of the factory class itself; images made by the factory are separate shared
// handles and are not affected.
TW_EXPORT void CSharp_Tamrel_delete_ImageViewFactory(void* self) noexcept { tw::destroy<ImageViewFactory>(self); }

// ---- From a shape and a data type --------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_0(void* shape, void* type, void* properties,
                                                                void* metadata) noexcept {
  // Shape and type are checked before the lambda runs, and the properties and metadata handles are
  // looked up inside it, so a rejected shape or type leaves those two untouched.
  return allocated<tw::FixedText>(shape, type, [&](const VectorXu64& s, const DataType& t) {
    return F::allocate(s, t, props(properties), meta(metadata));
  });
}

// The short form calls the shorter library overload instead of passing empty properties and
// metadata, so what the image gets for them is the library's decision.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(void* shape, void* type) noexcept {
  return allocated<tw::FixedText>(shape, type,
                                  [&](const VectorXu64& s, const auto& type) { return F::allocate(s, type); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_0(const char* path, void* shape, void* type,
                                                                    void* properties, void* metadata) noexcept {
  // The conversion order is path, shape, type, the same as the parameters; when several are bad,
  // the earlier one is dealt with first. allocated() cannot serve here because it starts with the
  // shape.
  return made<tw::FixedText>(tw::string_in(path), tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
                             [&](const std::string& p, const VectorXu64& s, const DataType& t) {
                               return F::createOnDisk(p, s, t, props(properties), meta(metadata));
                             });
}

// As the form above without properties and metadata. The lambda's type is the copied data type and
// hides the raw handle of the same name.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_1(const char* path, void* shape, void* type) noexcept {
  return made<tw::FixedText>(
      tw::string_in(path), tw::cref<VectorXu64>(shape), tw::copy<DataType>(type),
      [&](const std::string& p, const VectorXu64& s, const auto& type) { return F::createOnDisk(p, s, type); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_2(void* shape, void* type, void* properties,
                                                                    void* metadata) noexcept {
  // No path is among the arguments, so allocated() fits again and the place of the image on disk
  // is left to the library.
  return allocated<tw::FixedText>(shape, type, [&](const VectorXu64& s, const DataType& t) {
    return F::createOnDisk(s, t, props(properties), meta(metadata));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CreateOnDisk__SWIG_3(void* shape, void* type) noexcept {
  // The two-argument overload of createOnDisk is picked by leaving out the path as well as the
  // properties and metadata.
  return allocated<tw::FixedText>(shape, type,
                                  [&](const VectorXu64& s, const auto& type) { return F::createOnDisk(s, type); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_0(void* shape, void* type, void* value,
                                                               void* properties, void* metadata) noexcept {
  // The value crosses as a bare address with no type or length of its own, so the caller must
  // point it at data laid out as the given data type says. uniform() takes its metadata as a
  // pointer to const, hence const_meta where Allocate uses meta.
  return allocated<tw::FixedText>(shape, type, [&](const VectorXu64& s, const DataType& t) {
    return F::uniform(s, t, value, props(properties), const_meta(metadata));
  });
}

// The value pointer is captured and passed on unread, as in the longer form.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Uniform__SWIG_1(void* shape, void* type, void* value) noexcept {
  return allocated<tw::FixedText>(shape, type,
                                  [&](const VectorXu64& s, const auto& type) { return F::uniform(s, type, value); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_0(void* shape, void* type, void* buffer,
                                                                  uint32_t bufferSize, void* properties,
                                                                  void* metadata) noexcept {
  // The buffer address and its size go to the library as given, and no bytes are copied here. The
  // size must describe the same memory as the address, since nothing in this export compares it
  // with the shape and type. Being 32 bits wide, it can state at most 4,294,967,295.
  return allocated<tw::FixedText>(shape, type, [&](const VectorXu64& s, const DataType& t) {
    return F::fromBuffer(s, t, buffer, bufferSize, props(properties), meta(metadata));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromBuffer__SWIG_1(void* shape, void* type, void* buffer,
                                                                  uint32_t bufferSize) noexcept {
  // The buffer and its size are captured by the lambda rather than being checked arguments, so
  // they are used once the shape and type have been accepted.
  return allocated<tw::FixedText>(
      shape, type, [&](const VectorXu64& s, const auto& type) { return F::fromBuffer(s, type, buffer, bufferSize); });
}

// ---- Wrapping another source -------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_0(void* access, int32_t layout, void* shape,
                                                                        void* type, void* properties,
                                                                        void* metadata) noexcept {
  // The access is the first parameter but is looked up last, inside the body: shape and type are
  // checked ahead of it, so a bad shape is dealt with before the access handle is touched.
  return made<tw::FixedText>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type, "tamrel::DataType const"),
                             [&](const VectorXu64& s, const DataType& t) {
                               std::shared_ptr<RandomAccess> a = tw::nullable<RandomAccess>(access);
                               // Moving the pointer hands this function's share to the library
                               // without another change of the reference count. The layout is cast
                               // with no range check, so the caller must send a number that
                               // MemoryLayout defines.
                               return F::fromRandomAccess(std::move(a), static_cast<MemoryLayout>(layout), s, t,
                                                          props(properties), const_meta(metadata));
                             });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_1(void* access, int32_t layout, void* shape,
                                                                        void* type) noexcept {
  // The same order as the full form: shape, type, then the access inside the body.
  return made<tw::FixedText>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type, "tamrel::DataType const"),
                             [&](const VectorXu64& s, const DataType& t) {
                               // This takes a share of the caller's object, so the new image does
                               // not depend on the caller keeping its own handle.
                               std::shared_ptr<RandomAccess> a = tw::nullable<RandomAccess>(access);
                               return F::fromRandomAccess(std::move(a), static_cast<MemoryLayout>(layout), s, t);
                             });
}

// Without a layout argument a different library overload is chosen; the managed side must pick the
// export by its argument list, since the numeric suffix says nothing about it.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_2(void* access, void* shape, void* type,
                                                                        void* properties, void* metadata) noexcept {
  return made<tw::FixedText>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type, "tamrel::DataType const"),
                             [&](const VectorXu64& s, const DataType& t) {
                               std::shared_ptr<RandomAccess> a = tw::nullable<RandomAccess>(access);
                               // The metadata go in as a pointer to const, as in the form with a
                               // layout, while the properties stay modifiable.
                               return F::fromRandomAccess(std::move(a), s, t, props(properties), const_meta(metadata));
                             });
}

// The shortest form leaves layout, properties and metadata to the library.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromRandomAccess__SWIG_3(void* access, void* shape, void* type) noexcept {
  return made<tw::FixedText>(tw::cref<VectorXu64>(shape), tw::copy<DataType>(type, "tamrel::DataType const"),
                             [&](const VectorXu64& s, const DataType& t) {
                               std::shared_ptr<RandomAccess> a = tw::nullable<RandomAccess>(access);
                               return F::fromRandomAccess(std::move(a), s, t);
                             });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromImageView(void* image, void* properties, void* metadata) noexcept {
  return made<tw::FixedText>([&] {
    // Both properties and metadata are pointers to const here, so the library cannot change the
    // caller's objects through them. No argument needs a check beforehand, so the body is the sole
    // part given to made().
    return F::fromImageView(tw::nullable<ImageView>(image), const_props(properties),
                            const_meta(metadata));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_0(void* tensor, void* axes) noexcept {
  // The axes are described by an ImageType, copied before the tensor handle is looked up. Both
  // FromTensor forms use PerTypeFixedText, unlike the other image factories in this file.
  return made<tw::PerTypeFixedText>(tw::copy<ImageType>(axes, "tamrel::AxesInterpretation"), [&](const ImageType& a) {
    std::shared_ptr<TensorView> t = tw::nullable<TensorView>(tensor);
    return F::fromTensor(std::move(t), a);
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_FromTensor__SWIG_1(void* tensor) noexcept {
  // With no axes given, their interpretation is left to the library's one-argument overload.
  return made<tw::PerTypeFixedText>([&] { return F::fromTensor(tw::nullable<TensorView>(tensor)); });
}

// ---- Copies ------------------------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CopyInMemory(void* image) noexcept {
  // The shared pointer is a temporary built in the call, so it passes straight into the parameter
  // and needs no std::move.
  return made<tw::FixedText>([&] { return F::copyInMemory(tw::nullable<ImageView>(image)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CopyOnDisk__SWIG_0(void* image) noexcept {
  // The pathless form leaves the location of the copy to the library.
  return made<tw::FixedText>([&] { return F::copyOnDisk(tw::nullable<ImageView>(image)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_CopyOnDisk__SWIG_1(void* image, const char* path) noexcept {
  // The path is converted to a std::string before the image is looked up, and p stays valid for
  // the length of the library call.
  return made<tw::FixedText>(tw::string_in(path), [&](const std::string& p) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::copyOnDisk(std::move(i), p);
  });
}

// ---- Transforms of an image --------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_AdaptDynamicRange(void* image, void* type, void* from, void* to) noexcept {
  // Type, from and to are checked in this order, then the image is looked up. The two ranges have
  // the same type, so exchanging them would still compile: a must stay from and b must stay to.
  return made<tw::FixedText>(tw::copy<DataType>(type), tw::cref<Vector2d>(from), tw::cref<Vector2d>(to),
                             [&](const DataType& t, const Vector2d& a, const Vector2d& b) {
                               std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
                               return F::adaptDynamicRange(std::move(i), t, a, b);
                             });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_AdaptDataType(void* image, void* type) noexcept {
  // The type is copied out of its handle first, so the caller's DataType object is not tied to the
  // new image.
  return made<tw::FixedText>(tw::copy<DataType>(type), [&](const DataType& t) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::adaptDataType(std::move(i), t);
  });
}

// The channel index goes through unchanged; whether the image has such a channel is for the
// library to judge.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_ExtractChannel(void* image, uint32_t channel) noexcept {
  return made<tw::FixedText>([&] { return F::extractChannel(tw::nullable<ImageView>(image), channel); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_ExtractRegion(void* image, void* area) noexcept {
  // The region is passed by reference to the caller's object, so that object must not be deleted
  // or altered while the call runs.
  return made<tw::FixedText>(tw::cref<RegionXu64>(area), [&](const RegionXu64& r) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::extractRegion(std::move(i), r);
  });
}

// Takes the same arguments as ExtractRegion and differs in the library function alone, so a mix-up
// between the two would compile without complaint.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_ExtractAdjustedRegion(void* image, void* area) noexcept {
  return made<tw::FixedText>(tw::cref<RegionXu64>(area), [&](const RegionXu64& r) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::extractAdjustedRegion(std::move(i), r);
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Reinterpret(void* image, void* type) noexcept {
  // Here type is a handle to an ImageType, not to a DataType as in AdaptDataType; the handles are
  // untyped, so the compiler cannot catch a swap.
  return made<tw::FixedText>(tw::copy<ImageType>(type), [&](const ImageType& t) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::reinterpret(std::move(i), t);
  });
}

// The dimension array is the caller's, passed on unread.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_ReinterpretAxes(void* image, const int32_t* dimensions,
                                                               uint32_t count) noexcept {
  // The int32_t array is viewed as ImageDimension in place, which holds while both are 4 bytes
  // wide. The caller must keep count entries readable for the length of the call; for count 3 that
  // is 12 bytes.
  return made<tw::FixedText>([&] {
    return F::reinterpretAxes(tw::nullable<ImageView>(image), reinterpret_cast<const ImageDimension*>(dimensions),
                              count);
  });
}

// The factor is passed on as it is, zero included, so its valid range is the library's rule.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_SubSample(void* image, uint32_t factor) noexcept {
  return made<tw::FixedText>([&] { return F::subSample(tw::nullable<ImageView>(image), factor); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Flip__SWIG_0(void* image, int32_t dimension) noexcept {
  // The cast to ImageDimension selects the overload that flips by named dimension; the size_t in
  // the next export selects the one that flips by axis index.
  return made<tw::FixedText>(
      [&] { return F::flip(tw::nullable<ImageView>(image), static_cast<ImageDimension>(dimension)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Flip__SWIG_1(void* image, uint32_t axis) noexcept {
  // The conversion to size_t states the index overload explicitly. The parameter is unsigned, so a
  // negative axis cannot be expressed.
  return made<tw::FixedText>([&] { return F::flip(tw::nullable<ImageView>(image), size_t(axis)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_MakeThreadSafe(void* image) noexcept {
  // Runs under Standard, unlike the transforms above it, which use FixedText.
  return made<tw::Standard>([&] { return F::makeThreadSafe(tw::nullable<ImageView>(image)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_AttachLut(void* image, void* table) noexcept {
  // The table is a checked argument taken by reference, so it is dealt with before the image is
  // looked up.
  return made<tw::Standard>(tw::cref<LookUpTable>(table), [&](const LookUpTable& t) {
    std::shared_ptr<ImageView> i = tw::nullable<ImageView>(image);
    return F::attachLut(std::move(i), t);
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_AssembleChannels(void* image) noexcept {
  // The inverse direction, DisassembleChannels, uses another catch kind, so the pair is not
  // symmetric in how failures are caught.
  return made<tw::FixedText>([&] { return F::assembleChannels(tw::nullable<ImageView>(image)); });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_DisassembleChannels(void* image) noexcept {
  return made<tw::Standard>([&] { return F::disassembleChannels(tw::nullable<ImageView>(image)); });
}

// ---- From a multi-image view -------------------------------------------------------------------

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Stack__SWIG_0(void* frames, int32_t dimension) noexcept {
  // The source is a MultiImageView handle, not an ImageView one. The dimension number is cast as
  // it stands and must be one that ImageDimension defines.
  return made<tw::FixedText>(
      [&] { return F::stack(tw::nullable<MultiImageView>(frames), static_cast<ImageDimension>(dimension)); });
}

// Leaves the dimension to the library's one-argument overload.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Stack__SWIG_1(void* frames) noexcept {
  return made<tw::FixedText>([&] { return F::stack(tw::nullable<MultiImageView>(frames)); });
}

// The position is widened to size_t to match the three-argument overload. It follows the dimension
// in both the export and the library call.
TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Stack__SWIG_2(void* frames, int32_t dimension, uint32_t position) noexcept {
  return made<tw::FixedText>([&] {
    return F::stack(tw::nullable<MultiImageView>(frames), static_cast<ImageDimension>(dimension), size_t(position));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_0(void* frames, int32_t interpretation,
                                                                 uint32_t alpha) noexcept {
  return made<tw::FixedText>([&] {
    // The flat interpretation is cast to its enumeration, and alpha arrives as a 32-bit number
    // that bool_in turns into a C++ bool, since the managed side does not pass a native bool.
    return F::interlace(tw::nullable<MultiImageView>(frames), static_cast<ImageInterpretation>(interpretation),
                        tw::bool_in(alpha));
  });
}

TW_EXPORT void* CSharp_Tamrel_ImageViewFactory_Interlace__SWIG_1(void* frames) noexcept {
  // Interpretation and alpha are both left to the library here, so this is not the same as passing
  // zeros to the longer form.
  return made<tw::FixedText>([&] { return F::interlace(tw::nullable<MultiImageView>(frames)); });
}
