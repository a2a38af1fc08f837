// The thread-safe image wrapper through the C ABI, used from several threads at once: property
// setters on one thread and getters on others, directly and through a read-only view of the
// wrapper, and the properties object it hands out. Run under ThreadSanitizer too.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/Vector.h>

#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace {

using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::Vector3d;
using tamrel::VectorXu64;

// Long enough that a short-string copy and a heap one alternate.
const char kShort[] = "mm";
const char kLong[] = "micrometre of the calibrated sample, long enough for the heap";
constexpr int kRounds = 2000;

class ThreadSafeImage : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    VectorXu64 shape(2);
    shape[0] = 8;
    shape[1] = 4;
    DataType type(DataTypeId::Uint8);
    source = CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(&shape, &type);
    ASSERT_NE(source, nullptr);
    locked = CSharp_Tamrel_ImageViewFactory_MakeThreadSafe(source);
    ASSERT_NE(locked, nullptr);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_ImageView(locked);
    CSharp_Tamrel_delete_ImageView(source);
    Caller::TearDown();
  }

  // Sets the unit and the origin kRounds times, alternating two values of each.
  void Writer() {
    for (int i = 0; i < kRounds; ++i) {
      CSharp_Tamrel_ImageView_SetSpatialUnit(locked, i % 2 ? kLong : kShort);
      Vector3d origin;
      origin.setAt(0, double(i % 2));
      CSharp_Tamrel_ImageView_SetSpatialOrigin(locked, &origin);
    }
  }
  // Reads the unit, origin and directions of image kRounds times; counts values never set.
  void Reader(void* image, std::atomic<int>& strange) {
    for (int i = 0; i < kRounds; ++i) {
      const std::string unit = Take(CSharp_Tamrel_ImageView_GetSpatialUnit(image));
      if (unit != "" && unit != kShort && unit != kLong) ++strange;
      void* origin = CSharp_Tamrel_ImageView_GetSpatialOrigin(image);
      if (!origin) {
        ++strange;
      } else {
        const double x = static_cast<Vector3d*>(origin)->at(0);
        if (x != 0.0 && x != 1.0) ++strange;
        CSharp_Tamrel_delete_Vector3d(origin);
      }
      void* directions = CSharp_Tamrel_ImageView_GetSpatialDirections(image);
      if (!directions) ++strange;
      CSharp_Tamrel_delete_SpatialDirections(directions);
    }
  }

  void* source = nullptr;
  void* locked = nullptr;
};

// Setters on one thread, getters on two: one on the wrapper, one on a read-only view of it,
// which reaches the same properties under the same lock.
TEST_F(ThreadSafeImage, PropertySettersAndGettersOnSeveralThreads) {
  void* readOnly = CSharp_Tamrel_ImageViewProvider_ToReadOnly(locked);
  ASSERT_NE(readOnly, nullptr);
  std::atomic<int> strange{0};
  std::thread writer([&] { Writer(); });
  std::thread direct([&] { Reader(locked, strange); });
  std::thread restricted([&] { Reader(readOnly, strange); });
  writer.join();
  direct.join();
  restricted.join();
  EXPECT_EQ(strange.load(), 0);
  // The last values set are the source's own.
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_GetSpatialUnit(source)), kLong);
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_GetSpatialUnit(readOnly)), kLong);
  CSharp_Tamrel_delete_ImageView(readOnly);
  ExpectNoReport();
}

// Reshapes on one thread between shapes of one, two and three axes (so that the shape's storage
// changes size), shape reads on another: each shape read is one of the shapes set, whole.
TEST_F(ThreadSafeImage, ReshapeOnOneThreadShapeReadsOnAnother) {
  const std::vector<std::vector<uint64_t>> shapes = {{8, 4}, {32}, {2, 2, 8}};
  std::vector<VectorXu64> extents;
  for (const auto& shape : shapes) {
    VectorXu64 v(shape.size());
    for (size_t i = 0; i < shape.size(); ++i) v[i] = shape[i];
    extents.push_back(v);
  }
  DataType type(DataTypeId::Uint8);
  std::atomic<int> strange{0};
  std::thread reshaper([&] {
    for (int i = 0; i < kRounds; ++i) CSharp_Tamrel_ImageView_Reshape(locked, &extents[size_t(i) % extents.size()], &type);
  });
  std::thread reader([&] {
    for (int i = 0; i < kRounds; ++i) {
      void* got = CSharp_Tamrel_ImageView_GetShape(locked);
      if (!got) {
        ++strange;
        continue;
      }
      bool known = false;
      for (const VectorXu64& shape : extents) known |= *static_cast<VectorXu64*>(got) == shape;
      if (!known) ++strange;
      CSharp_Tamrel_delete_VectorXu64(got);
    }
  });
  reshaper.join();
  reader.join();
  EXPECT_EQ(strange.load(), 0);
  ExpectNoReport();
}

// The properties the wrapper hands out are the caller's own copy, taken under the lock: using
// them on one thread while another sets the wrapper's properties is safe, and a change of the
// copy does not reach the image behind the wrapper's lock.
TEST_F(ThreadSafeImage, HandedOutPropertiesAreACopyUsableOnAnotherThread) {
  CSharp_Tamrel_ImageView_SetSpatialUnit(locked, kShort);
  void* properties = CSharp_Tamrel_ImageView_GetProperties(locked);
  ASSERT_NE(properties, nullptr);
  void* calibration = CSharp_Tamrel_ImageProperties_GetCalibration(properties);
  ASSERT_NE(calibration, nullptr);
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(calibration)), kShort);

  std::thread writer([&] { Writer(); });
  std::thread user([&] {
    for (int i = 0; i < kRounds; ++i) {
      CSharp_Tamrel_SpatialCalibrationProperty_SetUnit(calibration, i % 2 ? "cm" : "dm");
      Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(calibration));
    }
  });
  writer.join();
  user.join();
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_GetSpatialUnit(locked)), kLong);
  EXPECT_EQ(Take(CSharp_Tamrel_SpatialCalibrationProperty_GetUnit(calibration)), "cm");
  CSharp_Tamrel_delete_ImageProperties(properties);
  ExpectNoReport();
}

}  // namespace
