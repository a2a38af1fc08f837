// The transform-matrix factories: static builders of Matrix3d (plane) and Matrix4d (space).
#include <tamrel/Matrix.h>

#include "Runtime.h"

using tamrel::TransformMatrix3Factory;
using tamrel::TransformMatrix4Factory;
using tamrel::Vector2d;
using tamrel::Vector3d;

namespace {
constexpr const char kVector2d[] = "tamrel::Vector2d";
constexpr const char kVector3d[] = "tamrel::Vector3d";
}  // namespace

TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Translation(void* translation) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(TransformMatrix3Factory::translation(tw::cref<Vector2d>(translation, kVector2d)));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Rotation(double angle) noexcept {
  return tw::call<tw::Standard>([&] { return tw::value(TransformMatrix3Factory::rotation(angle)); });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix3Factory_Scaling(void* scale) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(TransformMatrix3Factory::scaling(tw::cref<Vector2d>(scale, kVector2d)));
  });
}

TW_EXPORT void* CSharp_Tamrel_new_TransformMatrix3Factory() noexcept {
  return tw::call<tw::Standard>([] { return tw::value(TransformMatrix3Factory()); });
}

TW_EXPORT void CSharp_Tamrel_delete_TransformMatrix3Factory(void* self) noexcept {
  tw::destroy<TransformMatrix3Factory>(self);
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_Translation(void* translation) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(TransformMatrix4Factory::translation(tw::cref<Vector3d>(translation, kVector3d)));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_RotationEuler(void* angles, const char* order) noexcept {
  return tw::call<tw::Standard>([&] {
    const Vector3d& a = tw::cref<Vector3d>(angles, kVector3d);
    const std::string text = tw::str(order);
    return tw::value(TransformMatrix4Factory::rotationEuler(a, text));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_RotationOnAxis(double angle, void* axis) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(TransformMatrix4Factory::rotationOnAxis(angle, tw::cref<Vector3d>(axis, kVector3d)));
  });
}

TW_EXPORT void* CSharp_Tamrel_TransformMatrix4Factory_Scaling(void* scale) noexcept {
  return tw::call<tw::Standard>([&] {
    return tw::value(TransformMatrix4Factory::scaling(tw::cref<Vector3d>(scale, kVector3d)));
  });
}

TW_EXPORT void* CSharp_Tamrel_new_TransformMatrix4Factory() noexcept {
  return tw::call<tw::Standard>([] { return tw::value(TransformMatrix4Factory()); });
}

TW_EXPORT void CSharp_Tamrel_delete_TransformMatrix4Factory(void* self) noexcept {
  tw::destroy<TransformMatrix4Factory>(self);
}
