// Tensors through the C ABI: region reads and writes, the per-type fixed texts of both, reshape
// under the standard translation, null checks, capabilities, the provider and the upcast.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/FlagSet.h>
#include <tamrel/Region.h>
#include <tamrel/TensorView.h>
#include <tamrel/Vector.h>
#include <tamrel/ViewFactory.h>

#include "FrameViewsTest.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using frame_test::held;
using frame_test::hold;
using frame_test::taken;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::RegionXu64;
using tamrel::TensorCapabilitySet;
using tamrel::TensorView;
using tamrel::VectorXu64;

const DataType kUint16(DataTypeId::Uint16);


VectorXu64 vec(std::initializer_list<uint64_t> values) {
  VectorXu64 v(values.size());
  size_t i = 0;
  for (const uint64_t value : values) v[i++] = value;
  return v;
}
RegionXu64 box(std::initializer_list<uint64_t> origin, std::initializer_list<uint64_t> size) {
  return RegionXu64(vec(origin), vec(size));
}

// A tensor of 3 x 2 uint16 elements.
class Tensor : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    tensor_ = tamrel::TensorViewFactory::allocate(vec({3, 2}), kUint16);
    handle_ = hold(tensor_);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_TensorView(handle_);
    Caller::TearDown();
  }
  std::shared_ptr<TensorView> tensor_;
  void* handle_ = nullptr;
};

TEST_F(Tensor, RegionsAreWrittenAndReadDenselyFirstAxisFastest) {
  RegionXu64 corner = box({1, 0}, {2, 2});
  const uint16_t written[] = {1, 2, 3, 4};
  CSharp_Tamrel_TensorView_Write(handle_, &corner, written);
  RegionXu64 all = box({0, 0}, {3, 2});
  uint16_t read[6];
  CSharp_Tamrel_TensorView_Read(handle_, &all, read);
  ExpectNoReport();
  EXPECT_EQ(std::vector<uint16_t>(read, read + 6), (std::vector<uint16_t>{0, 1, 2, 0, 3, 4}));
  RegionXu64 column = box({2, 0}, {1, 2});
  CSharp_Tamrel_TensorView_Read(handle_, &column, read);
  EXPECT_EQ(std::vector<uint16_t>(read, read + 2), (std::vector<uint16_t>{2, 4}));
}

TEST_F(Tensor, NaturalErrorsOfReadAndWriteNameTheirType) {
  RegionXu64 outside = box({2, 0}, {2, 1});
  RegionXu64 flat = box({0}, {1});
  uint16_t buffer[8] = {};
  CSharp_Tamrel_TensorView_Read(handle_, &outside, buffer);
  ExpectError(Error::Application, "C++ tamrel::InvalidArgument exception thrown");
  CSharp_Tamrel_TensorView_Write(handle_, &flat, buffer);
  ExpectError(Error::Application, "C++ tamrel::InvalidArgument exception thrown");
}

// A tensor whose region operations raise the library error they are given.
class RaisingTensor : public TensorView {
 public:
  std::function<void()> raise;
  tamrel::TensorCapabilitySet capabilities() const override { return raise(), TensorCapabilitySet(); }
  const VectorXu64& shape() const override { return raise(), shape_; }
  DataType dtype() const override { return raise(), DataType(); }
  void read(const RegionXu64&, void*) override { raise(); }
  void write(const RegionXu64&, const void*) override { raise(); }
  void reshape(const VectorXu64&, DataType) override { raise(); }

 private:
  VectorXu64 shape_;
};

TEST_F(Tensor, EachLibraryErrorTypeHasItsFixedText) {
  auto raising = std::make_shared<RaisingTensor>();
  std::shared_ptr<TensorView> view = raising;
  RegionXu64 region = box({0}, {1});
  char buffer[4];
  const struct {
    std::function<void()> raise;
    const char* text;
  } cases[] = {
      {[] { throw tamrel::InvalidArgument("bad region"); }, "C++ tamrel::InvalidArgument exception thrown"},
      {[] { throw tamrel::NotImplemented("read-only"); }, "C++ tamrel::NotImplemented exception thrown"},
      {[] { throw tamrel::Error("device lost"); }, "C++ tamrel::Error exception thrown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    raising->raise = c.raise;
    CSharp_Tamrel_TensorView_Read(&view, &region, buffer);
    ExpectError(Error::Application, c.text);
    CSharp_Tamrel_TensorView_Write(&view, &region, buffer);
    ExpectError(Error::Application, c.text);
  }
}

TEST_F(Tensor, TheOtherOperationsReportTheLibrarysMessage) {
  auto raising = std::make_shared<RaisingTensor>();
  std::shared_ptr<TensorView> view = raising;
  raising->raise = [] { throw tamrel::NotImplemented("no tensor here"); };
  VectorXu64 shape = vec({1});
  DataType type = kUint16;
  TensorCapabilitySet flags;
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetShape(&view), nullptr);
  ExpectError(Error::InvalidOperation, "no tensor here");
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetDimensionCount(&view), 0u);
  ExpectError(Error::InvalidOperation, "no tensor here");
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetDtype(&view), nullptr);
  ExpectError(Error::InvalidOperation, "no tensor here");
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetCapabilities(&view), nullptr);
  ExpectError(Error::InvalidOperation, "no tensor here");
  EXPECT_EQ(CSharp_Tamrel_TensorView_Support(&view, &flags), 0u);
  ExpectError(Error::InvalidOperation, "no tensor here");
  EXPECT_EQ(Take(CSharp_Tamrel_TensorView_ToString(&view)), nullptr_text);
  ExpectError(Error::InvalidOperation, "no tensor here");
  raising->raise = [] { throw tamrel::InvalidArgument("shape does not fit"); };
  CSharp_Tamrel_TensorView_Reshape(&view, &shape, &type);
  ExpectInvalid("shape does not fit");
}

TEST_F(Tensor, ReshapeKeepsTheBytes) {
  const uint16_t values[] = {1, 2, 3, 4, 5, 6};
  tensor_->write(box({0, 0}, {3, 2}), values);
  VectorXu64 line = vec({6});
  DataType type = kUint16;
  CSharp_Tamrel_TensorView_Reshape(handle_, &line, &type);
  ExpectNoReport();
  EXPECT_EQ(taken<VectorXu64>(CSharp_Tamrel_TensorView_GetShape(handle_)), line);
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetDimensionCount(handle_), 1u);
  RegionXu64 tail = box({4}, {2});
  uint16_t read[2];
  CSharp_Tamrel_TensorView_Read(handle_, &tail, read);
  EXPECT_EQ(read[0], 5);
  EXPECT_EQ(read[1], 6);

  DataType bytes(DataTypeId::Uint8);
  CSharp_Tamrel_TensorView_Reshape(handle_, &line, &bytes);
  ExpectInvalid(library_what([&] { tensor_->reshape(line, bytes); }));
  DataType text(DataTypeId::Utf8String);
  CSharp_Tamrel_TensorView_Reshape(handle_, &line, &text);
  ExpectError(Error::InvalidOperation, library_what([&] { tensor_->reshape(line, text); }));
  EXPECT_EQ(tensor_->shape(), line);
  EXPECT_EQ(tensor_->dtype(), kUint16);
}

TEST_F(Tensor, NullArgumentsAreReportedBeforeTheLibraryIsCalled) {
  uint16_t buffer[6] = {7, 7, 7, 7, 7, 7};
  VectorXu64 shape = vec({6});
  CSharp_Tamrel_TensorView_Read(handle_, nullptr, buffer);
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_TensorView_Write(handle_, nullptr, buffer);
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_TensorView_Reshape(handle_, nullptr, nullptr);
  ExpectNull("tamrel::VectorXu64 const & is null");
  CSharp_Tamrel_TensorView_Reshape(handle_, &shape, nullptr);
  ExpectNull("Attempt to dereference null tamrel::DataType");
  EXPECT_EQ(tensor_->shape(), vec({3, 2}));
  EXPECT_EQ(buffer[0], 7);
}

TEST_F(Tensor, DescriptionAndCapabilities) {
  EXPECT_EQ(taken<DataType>(CSharp_Tamrel_TensorView_GetDtype(handle_)), kUint16);
  EXPECT_EQ(CSharp_Tamrel_TensorView_GetDimensionCount(handle_), 2u);
  EXPECT_EQ(Take(CSharp_Tamrel_TensorView_ToString(handle_)), tensor_->toString());
  EXPECT_EQ(taken<TensorCapabilitySet>(CSharp_Tamrel_TensorView_GetCapabilities(handle_)).value(), 7u);
  TensorCapabilitySet write(tamrel::TensorCapability::Write), beyond(uint64_t(0x9));
  EXPECT_EQ(CSharp_Tamrel_TensorView_Support(handle_, &write), 1u);
  EXPECT_EQ(CSharp_Tamrel_TensorView_Support(handle_, &beyond), 0u);
  ExpectNoReport();
  EXPECT_EQ(CSharp_Tamrel_TensorView_Support(handle_, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::TensorCapabilitySet");
}

}  // namespace
