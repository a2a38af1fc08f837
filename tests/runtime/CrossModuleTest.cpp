// One process, one C++ run time: the library, the binding and their caller are separate modules
// (tamrel.dll, TamrelNetWrapper.dll and this program on Windows, sharing libstdc++-6.dll; the
// shared objects on Linux). An exception thrown in the library is caught in the binding and in
// the caller by its type; an object allocated in one module is destroyed and freed in another;
// the library's data objects are the same objects whichever module reaches them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/Vector.h>
#include <tamrel/Version.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using VectorXu64 = tamrel::VectorX<uint64_t>;
using Properties = std::shared_ptr<tamrel::ImageProperties>;

class CrossModule : public Caller {};

// The binding's catch clauses tell the library's three types apart when the library throws them.
TEST_F(CrossModule, LibraryExceptionsAreTranslatedByTheBinding) {
  const int32_t before = CSharp_Tamrel_Logger_LogLevel();
  CSharp_Tamrel_Logger_Init(99);
  ExpectInvalid(library_what([] { tamrel::Logger::init(static_cast<tamrel::LogLevel>(99)); }));
  EXPECT_EQ(CSharp_Tamrel_Logger_LogLevel(), before);

  void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(3);
  ASSERT_NE(v, nullptr);
  CSharp_Tamrel_VectorXu64_Normalize(v);
  ExpectError(Error::InvalidOperation, library_what([] { VectorXu64(3).normalize(); }));
  CSharp_Tamrel_delete_VectorXu64(v);

  EXPECT_EQ(CSharp_Tamrel_new_VectorXu64__SWIG_1(0xFFFFFFFFu), nullptr);
  ExpectError(Error::Application, library_what([] { VectorXu64{size_t(0xFFFFFFFFu)}; }));
}

// The caller catches what the library throws, by base and by exact type, with the text the
// binding reports for the same call.
TEST_F(CrossModule, LibraryExceptionsAreCaughtByTheCaller) {
  struct Case {
    const char* name;
    void (*raise)();
    const std::type_info& type;
    std::function<void(const std::string& message)> reportedByExport;
  };
  const Case cases[] = {
      {"log level", [] { tamrel::Logger::init(static_cast<tamrel::LogLevel>(99)); }, typeid(tamrel::InvalidArgument),
       [&](const std::string& message) {
         CSharp_Tamrel_Logger_Init(99);
         ExpectInvalid(message);
       }},
      {"normalize", [] { VectorXu64(3).normalize(); }, typeid(tamrel::NotImplemented),
       [&](const std::string& message) {
         void* v = CSharp_Tamrel_new_VectorXu64__SWIG_1(3);
         CSharp_Tamrel_VectorXu64_Normalize(v);
         CSharp_Tamrel_delete_VectorXu64(v);
         ExpectError(Error::InvalidOperation, message);
       }},
      {"allocation", [] { VectorXu64{size_t(0xFFFFFFFFu)}; }, typeid(tamrel::Error),
       [&](const std::string& message) {
         EXPECT_EQ(CSharp_Tamrel_new_VectorXu64__SWIG_1(0xFFFFFFFFu), nullptr);
         ExpectError(Error::Application, message);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool caught = false;
    try {
      c.raise();
    } catch (const tamrel::Error& e) {
      caught = true;
      EXPECT_EQ(typeid(e), c.type);
      c.reportedByExport(e.what());
      EXPECT_EQ(dynamic_cast<const tamrel::InvalidArgument*>(&e) != nullptr,
                c.type == typeid(tamrel::InvalidArgument));
      EXPECT_EQ(dynamic_cast<const tamrel::NotImplemented*>(&e) != nullptr,
                c.type == typeid(tamrel::NotImplemented));
    }
    EXPECT_TRUE(caught);
  }
  // Rethrown from a captured exception_ptr after the library's frames are gone.
  std::exception_ptr captured;
  try {
    tamrel::Logger::init(static_cast<tamrel::LogLevel>(-1));
  } catch (...) {
    captured = std::current_exception();
  }
  EXPECT_THROW(std::rethrow_exception(captured), tamrel::InvalidArgument);
}

// Value handles: made by an export and deleted here, made here and deleted by an export; the
// element buffers are allocated in the library either way.
TEST_F(CrossModule, ValueHandlesAreFreedByAnotherModule) {
  void* made = CSharp_Tamrel_new_VectorXu64__SWIG_1(1000);
  ASSERT_NE(made, nullptr);
  CSharp_Tamrel_VectorXu64_SetAt(made, 999, 42);
  auto* vector = static_cast<VectorXu64*>(made);
  ASSERT_EQ(vector->size(), 1000u);
  EXPECT_EQ((*vector)[999], 42u);
  delete vector;

  auto* mine = new VectorXu64(VectorXu64::createUniform(500, 7));
  EXPECT_EQ(CSharp_Tamrel_VectorXu64_At(mine, 499), 7u);
  CSharp_Tamrel_delete_VectorXu64(mine);

  // A string built in the library, longer than any small-string buffer, freed here.
  const std::string text = tamrel::ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE.toString();
  EXPECT_GT(text.size(), std::string().capacity());
  void* constant = CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_VOLUME_SEQUENCE_get();
  EXPECT_EQ(Take(CSharp_Tamrel_ImageType_ToString(constant)), text);
}

// Shared handles: the object and its control block are made in the library, the holder in the
// binding; the binding's delete_ releases its reference, the last one here destroys the object.
TEST_F(CrossModule, SharedObjectsOutliveTheHandleInAnotherModule) {
  tamrel::DataType type(tamrel::DataTypeId::Float32);
  void* handle = CSharp_Tamrel_ImageProperties_FromDataType(&type);
  ASSERT_NE(handle, nullptr);
  std::weak_ptr<tamrel::ImageProperties> watch;
  {
    Properties kept = *static_cast<Properties*>(handle);
    watch = kept;
    EXPECT_EQ(kept.use_count(), 2);
    CSharp_Tamrel_delete_ImageProperties(handle);
    EXPECT_EQ(kept.use_count(), 1);
    EXPECT_EQ(kept->imageInfo().bitDepth(), 32u);
  }
  EXPECT_TRUE(watch.expired());

  // The other way: a holder made here, released by the binding.
  auto* holder = new Properties(tamrel::ImageProperties::fromDataType(type));
  watch = *holder;
  CSharp_Tamrel_delete_ImageProperties(holder);
  EXPECT_TRUE(watch.expired());
}

// Static data members of the library are one object each: the binding's constant getters and
// this program reach the same address in the library (on Windows through the loader's import of
// data from tamrel.dll).
TEST_F(CrossModule, LibraryConstantsAreOneObject) {
  struct Case {
    void* (*get)();
    const tamrel::ImageType& object;
    size_t dimensions;
  };
  const Case cases[] = {
      {&CSharp_Tamrel_ImageTypeId_UNKNOWN_get, tamrel::ImageTypeId::UNKNOWN, 0},
      {&CSharp_Tamrel_ImageTypeId_IMAGE_get, tamrel::ImageTypeId::IMAGE, 2},
      {&CSharp_Tamrel_ImageTypeId_VOLUME_get, tamrel::ImageTypeId::VOLUME, 3},
      {&CSharp_Tamrel_ImageTypeId_MULTISPECTRAL_VOLUME_SEQUENCE_get,
       tamrel::ImageTypeId::MULTISPECTRAL_VOLUME_SEQUENCE, 5},
  };
  for (const Case& c : cases) {
    void* got = c.get();
    EXPECT_EQ(got, static_cast<const void*>(&c.object));
    EXPECT_EQ(static_cast<const tamrel::ImageType*>(got)->dimensionCount(), c.dimensions);
  }
}

}  // namespace
