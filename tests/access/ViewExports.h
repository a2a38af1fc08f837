// What the view and image tests share: the exports both call, a short way to write a shape and
// a fixture holding one image of the library's factory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include <tamrel/DataType.h>
#include <tamrel/ImageView.h>
#include <tamrel/Vector.h>
#include <tamrel/ViewFactory.h>

#include "AccessExports.h"
#include "Caller.h"
#include "TamrelNetWrapper.h"

namespace view_test {

inline tamrel::VectorXu64 vec(std::initializer_list<uint64_t> values) {
  tamrel::VectorXu64 v(values.size());
  std::copy(values.begin(), values.end(), v.begin());
  return v;
}

// A data frame's shape: its column count, then its row count.
inline tamrel::Vector2u64 size2(uint64_t columns, uint64_t rows) {
  tamrel::Vector2u64 shape;
  shape.setAt(0, columns);
  shape.setAt(1, rows);
  return shape;
}

// A 5 x 4 x 3 image of uint16, shared by the test's handle.
class ImageFixture : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    memory = tamrel::ImageViewFactory::allocate(vec({5, 4, 3}), tamrel::DataType(tamrel::DataTypeId::Uint16));
    image = access_test::hold(memory);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_ImageView(image);
    Caller::TearDown();
  }

  std::shared_ptr<tamrel::ImageView> memory;
  void* image = nullptr;
};

}  // namespace view_test
