// The transform-matrix factories: static builders of Matrix3d (plane) and Matrix4d (space).
#include <tamrel/Matrix.h>

#include "TamrelNetWrapper.h"
#include "runtime/Runtime.h"

using tamrel::TransformMatrix3Factory;
using tamrel::TransformMatrix4Factory;
using tamrel::Vector2d;
using tamrel::Vector3d;

// A plane translation needs a 3x3 matrix: the additional row and column of homogeneous coordinates
// let a matrix product express a shift. The result is a matrix handle, released by the matrix's
// delete export and not by the factory's.
TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Translation(void* translation) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector2d>(translation), [&](const auto& translation) {
    return tw::value_out(TransformMatrix3Factory::translation(translation));
  });
}

// An angle is a plain number, so there is no handle to check before the call.
TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Rotation(double angle) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value_out(TransformMatrix3Factory::rotation(angle)); });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Scaling(void* scale) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector2d>(scale), [&](const auto& scale) {
    return tw::value_out(TransformMatrix3Factory::scaling(scale));
  });
}

// The builders are static and take no factory handle. An instance therefore plays no part in them;
// it just has to be paired with the delete export below.
TW_EXPORT void* CSharp_Tamrel_new_TransformMatrix3Factory() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(TransformMatrix3Factory()); });
}

TW_EXPORT void CSharp_Tamrel_delete_TransformMatrix3Factory(void* self) noexcept {
  tw::destroy<TransformMatrix3Factory>(self);
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_Translation(void* translation) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector3d>(translation), [&](const auto& translation) {
    return tw::value_out(TransformMatrix4Factory::translation(translation));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(void* angles, const char* order) noexcept {
  // The angles are listed before the order string, so they are checked first. string_in turns the
  // C string into the std::string the body receives.
  return tw::call<tw::Standard>(tw::cref<Vector3d>(angles), tw::string_in(order),
                                [&](const Vector3d& a, const std::string& text) {
                                  // The text reaches the library as it came; which axis orders are
                                  // valid is decided there, under the guard.
                                  return tw::value_out(TransformMatrix4Factory::rotationEuler(a, text));
                                });
}

// Angle first, then axis, in the export and in the library call alike.
TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(double angle, void* axis) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector3d>(axis), [&](const auto& axis) {
    return tw::value_out(TransformMatrix4Factory::rotationOnAxis(angle, axis));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_Scaling(void* scale) noexcept {
  return tw::call<tw::Standard>(tw::cref<Vector3d>(scale), [&](const auto& scale) {
    return tw::value_out(TransformMatrix4Factory::scaling(scale));
  });
}

TW_EXPORT void* CSharp_Tamrel_new_TransformMatrix4Factory() noexcept {
  return tw::call<tw::Standard>([] { return tw::value_out(TransformMatrix4Factory()); });
}

// Takes factory handles only; the matrices built above are of another type.
TW_EXPORT void CSharp_Tamrel_delete_TransformMatrix4Factory(void* self) noexcept {
  tw::destroy<TransformMatrix4Factory>(self);
}
