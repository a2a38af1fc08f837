// The transform-matrix factories through the C ABI: each transform applied to points.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <tamrel/Matrix.h>
#include <tamrel/Vector.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::library_what;
using tamrel::TransformMatrix4Factory;

const double kQuarter = std::acos(0.0);  // a quarter turn, pi / 2

class Transforms : public Caller {
 protected:
  void TearDown() override {
    for (void* v : vectors2_) CSharp_Tamrel_delete_Vector2d(v);
    for (void* v : vectors3_) CSharp_Tamrel_delete_Vector3d(v);
    Caller::TearDown();
  }
  // Vectors that live until the end of the test.
  void* V2(double x, double y) {
    void* v = CSharp_Tamrel_new_Vector2d__SWIG_0();
    CSharp_Tamrel_Vector2d_SetAt(v, 0, x);
    CSharp_Tamrel_Vector2d_SetAt(v, 1, y);
    vectors2_.push_back(v);
    return v;
  }
  void* V3(double x, double y, double z) {
    void* v = CSharp_Tamrel_new_Vector3d__SWIG_0();
    const double values[] = {x, y, z};
    for (uint32_t i = 0; i < 3; ++i) CSharp_Tamrel_Vector3d_SetAt(v, i, values[i]);
    vectors3_.push_back(v);
    return v;
  }
  // The plane transform applied to the point (x, y) in homogeneous form; frees the matrix.
  std::vector<double> Apply3(void* matrix, double x, double y) {
    EXPECT_NE(matrix, nullptr);
    if (!matrix) return {};
    void* p = V3(x, y, 1);
    void* q = CSharp_Tamrel_Matrix3d_InternalMultiplies__SWIG_2(matrix, p);
    std::vector<double> out;
    for (uint32_t i = 0; i < 3; ++i) out.push_back(CSharp_Tamrel_Vector3d_At(q, i));
    CSharp_Tamrel_delete_Vector3d(q);
    CSharp_Tamrel_delete_Matrix3d(matrix);
    return out;
  }
  // The space transform applied to the point (x, y, z, 1); frees the matrix.
  std::vector<double> Apply4(void* matrix, double x, double y, double z) {
    EXPECT_NE(matrix, nullptr);
    if (!matrix) return {};
    void* p = CSharp_Tamrel_new_Vector4d__SWIG_0();
    const double values[] = {x, y, z, 1};
    for (uint32_t i = 0; i < 4; ++i) CSharp_Tamrel_Vector4d_SetAt(p, i, values[i]);
    void* q = CSharp_Tamrel_Matrix4d_InternalMultiplies__SWIG_2(matrix, p);
    std::vector<double> out;
    for (uint32_t i = 0; i < 4; ++i) out.push_back(CSharp_Tamrel_Vector4d_At(q, i));
    CSharp_Tamrel_delete_Vector4d(p);
    CSharp_Tamrel_delete_Vector4d(q);
    CSharp_Tamrel_delete_Matrix4d(matrix);
    return out;
  }
  static void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "element " << i;
  }

 private:
  std::vector<void*> vectors2_, vectors3_;
};

TEST_F(Transforms, PlaneTransformsMovePoints) {
  ExpectNear(Apply3(CSharp_Tamrel_TransformMatrix3Factory_Translation(V2(2, -3)), 1, 1), {3, -2, 1});
  ExpectNear(Apply3(CSharp_Tamrel_TransformMatrix3Factory_Rotation(kQuarter), 1, 0), {0, 1, 1});
  ExpectNear(Apply3(CSharp_Tamrel_TransformMatrix3Factory_Rotation(-kQuarter), 1, 0), {0, -1, 1});
  ExpectNear(Apply3(CSharp_Tamrel_TransformMatrix3Factory_Scaling(V2(2, 0.5)), 3, 4), {6, 2, 1});
}

TEST_F(Transforms, SpaceTransformsMovePoints) {
  ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_Translation(V3(1, 2, 3)), 1, 1, 1), {2, 3, 4, 1});
  ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_Scaling(V3(2, 3, -1)), 1, 1, 1), {2, 3, -1, 1});
  // A quarter turn about z takes x to y; the axis need not have unit length.
  ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(kQuarter, V3(0, 0, 5)), 1, 0, 0),
             {0, 1, 0, 1});
  ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(kQuarter, V3(1, 0, 0)), 0, 1, 0),
             {0, 0, 1, 1});
  // Only the direction counts, also for lengths whose squares leave the range of a double.
  for (double length : {1e-200, 1e200}) {
    SCOPED_TRACE(length);
    ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(kQuarter, V3(0, 0, length)), 1, 0, 0),
               {0, 1, 0, 1});
  }
}

// Euler rotations apply the angles in the order of the text, first to last.
TEST_F(Transforms, EulerRotationsComposeAxisRotations) {
  struct Case {
    const char* order;
    std::vector<double> image;  // of (1, 0, 0)
  };
  // Angles: a quarter turn about the first axis, one about the second, none about the third.
  const Case cases[] = {
      {"ZYX", {0, 1, 0}},   // x -> y about z; y stays about y
      {"ZXY", {0, 0, 1}},   // x -> y about z; y -> z about x
      {"XYZ", {0, 0, -1}},  // x stays about x; x -> -z about y
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    void* angles = V3(kQuarter, kQuarter, 0);
    ExpectNear(Apply4(CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(angles, c.order), 1, 0, 0),
               {c.image[0], c.image[1], c.image[2], 1});
  }
  // With three angles the result is the product of the three axis rotations, the last leftmost.
  const char* axisOf = "XYZ";
  for (const char* order : {"XYZ", "ZXZ", "YZY", "XZX", "ZYX"}) {
    SCOPED_TRACE(order);
    const double turns[] = {0.3, -1.1, 2.0};
    void* product = nullptr;
    for (int i = 0; i < 3; ++i) {
      const int axis = static_cast<int>(std::string(axisOf).find(order[i]));
      void* step = CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(
          turns[i], V3(axis == 0, axis == 1, axis == 2));
      if (product) {
        void* next = CSharp_Tamrel_Matrix4d_InternalMultiplies__SWIG_1(step, product);
        CSharp_Tamrel_delete_Matrix4d(product);
        CSharp_Tamrel_delete_Matrix4d(step);
        product = next;
      } else {
        product = step;
      }
    }
    void* euler = CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(V3(turns[0], turns[1], turns[2]), order);
    ASSERT_NE(euler, nullptr);
    for (uint32_t r = 0; r < 4; ++r)
      for (uint32_t c = 0; c < 4; ++c)
        EXPECT_NEAR(CSharp_Tamrel_Matrix4d_At(euler, r, c), CSharp_Tamrel_Matrix4d_At(product, r, c), 1e-12);
    CSharp_Tamrel_delete_Matrix4d(euler);
    CSharp_Tamrel_delete_Matrix4d(product);
  }
}

TEST_F(Transforms, NullArgumentsAndRejectedArguments) {
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix3Factory_Translation(nullptr), nullptr);
  ExpectNull("tamrel::Vector2d const & is null");
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix3Factory_Scaling(nullptr), nullptr);
  ExpectNull("tamrel::Vector2d const & is null");
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_Translation(nullptr), nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_Scaling(nullptr), nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(1.0, nullptr), nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  // The angles are tested before the text.
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(nullptr, nullptr), nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(V3(0, 0, 0), nullptr), nullptr);
  ExpectNull("null string");

  for (const char* order : {"XXY", "XYY", "xyz", "XY", "XYZX", "", "XWZ"}) {
    EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(V3(0, 0, 0), order), nullptr);
    ExpectInvalid(library_what([&] { TransformMatrix4Factory::rotationEuler(tamrel::Vector<double, 3>(), order); }));
  }
  EXPECT_EQ(CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(1.0, V3(0, 0, 0)), nullptr);
  ExpectInvalid(library_what([] { TransformMatrix4Factory::rotationOnAxis(1.0, tamrel::Vector<double, 3>()); }));
}

TEST_F(Transforms, StaticOnlyHandles) {
  void* plane = CSharp_Tamrel_new_TransformMatrix3Factory();
  void* space = CSharp_Tamrel_new_TransformMatrix4Factory();
  EXPECT_NE(plane, nullptr);
  EXPECT_NE(space, nullptr);
  CSharp_Tamrel_delete_TransformMatrix3Factory(plane);
  CSharp_Tamrel_delete_TransformMatrix4Factory(space);
  CSharp_Tamrel_delete_TransformMatrix3Factory(nullptr);
  CSharp_Tamrel_delete_TransformMatrix4Factory(nullptr);
}

}  // namespace
