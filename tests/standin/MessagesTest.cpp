// The stand-in's own words: the messages of its refusals that the binding hands on under the
// standard translation, and the descriptions its toString gives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/Vector.h>
#include <tamrel/ViewFactory.h>

#include "LibraryWhat.h"
#include "Scratch.h"
#include "tests/access/ViewExports.h"

namespace {

using access_test::BaseStream;
using caller::library_what;
using tamrel::DataType;
using tamrel::DataTypeId;
using view_test::vec;

TEST(StandinMessages, RefusalsSayWhatIsWrong) {
  using tamrel::RandomAccessFactory;
  char bytes[10] = {};
  const auto access = RandomAccessFactory::fromBuffer(bytes, sizeof bytes);
  const std::string missing = (scratch::fresh("messages") / "missing.bin").string();
  tamrel::HTTPHeaders headers;
  headers.add("A", "1");
  const auto list = tamrel::MultiImageViewFactory::create();
  list->addFrame(tamrel::ImageViewFactory::allocate(vec({1, 2}), DataType(DataTypeId::Uint8)));
  const auto tensor = tamrel::TensorViewFactory::allocate(vec({3, 2}), DataType(DataTypeId::Uint16));
  const auto image = tamrel::ImageViewFactory::allocate(vec({2, 2}), DataType(DataTypeId::Uint8));
  const std::shared_ptr<tamrel::ImageView> noFrame;
  BaseStream base("");
  const struct {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[] { tamrel::StreamAccessFactory::allocate(0xFFFFFFFFu); }, "cannot allocate 4294967295 bytes"},
      {[&] { RandomAccessFactory::extractRegion(access, 8, 3); }, "region lies outside the access"},
      {[&] { RandomAccessFactory::extractRegion(access, 0xFFFFFFFFu, 0xFFFFFFFFu); }, "region lies outside the access"},
      {[&] { RandomAccessFactory::extractRegion(access, 11); }, "region starts beyond the end of the access"},
      {[] { RandomAccessFactory::extractRegion(nullptr, 0); }, "access is null"},
      {[&] { RandomAccessFactory::mapFile(missing); }, "cannot open '" + missing + "'"},
      {[&] { base.tell(); }, "stream does not support tell"},
      {[&] { headers.at(1); }, "header index 1 out of range (1 entries)"},
      {[&] { headers.at(0xFFFFFFFFu); }, "header index 4294967295 out of range (1 entries)"},
      {[] { tamrel::HTTPHeaders().add("", "v"); }, "bad header name ''"},
      {[] { tamrel::HTTPHeaders().add("Na me", "v"); }, "bad header name 'Na me'"},
      {[] { tamrel::HTTPHeaders().add("Name:", "v"); }, "bad header name 'Name:'"},
      {[] { tamrel::HTTPHeaders().add("Name\r\nX-Injected", "v"); }, "bad header name 'Name\r\nX-Injected'"},
      {[] { tamrel::HTTPHeaders().add("Name", "v\r\nX-Injected: 1"); }, "bad value of header 'Name'"},
      {[] { tamrel::HTTPHeaders().add("Name", "v\n"); }, "bad value of header 'Name'"},
      {[] { tamrel::HTTPHeaders().add("Name", "\x7f"); }, "bad value of header 'Name'"},
      {[&] { list->addFrame(nullptr); }, "frame is null"},
      {[&] { list->setFrame(0, nullptr); }, "frame is null"},
      {[&] { list->frame(1); }, "frame 1 of 1 frames"},
      {[&] { list->removeFrame(4); }, "frame 4 of 1 frames"},
      {[&] { tensor->reshape(vec({6}), DataType(DataTypeId::Uint8)); },
       "a tensor of 12 bytes cannot hold [6] elements of uint8"},
      {[&] { tensor->reshape(vec({6}), DataType(DataTypeId::Utf8String)); }, "a tensor holds numbers, not utf8"},
      {[] { tamrel::ImageViewFactory::makeThreadSafe(nullptr); }, "image is null"},
      {[&] { tamrel::ImageViewFactory::attachLut(image, tamrel::LookUpTable(DataType(DataTypeId::Uint8), 255)); },
       "a table of 255 entries for 8-bit values"},
      {[&] { tamrel::ImageViewFactory::disassembleChannels(image); },
       "an image of single-component elements has no channels to split"},
      {[&] { tamrel::MultiImageViewFactory::createFromList(&noFrame, 1); }, "frame 0 is null"},
      {[] { tamrel::DataFrameViewFactory::concatenateRows(nullptr, nullptr); }, "first data frame is null"},
      {[] { tamrel::DataFrameViewFactory::fromTensor(nullptr, nullptr, 0); }, "tensor is null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(library_what(c.call), c.message);
  }
}

TEST(StandinMessages, Descriptions) {
  EXPECT_EQ(BaseStream("managed:stream").toString(), "StreamAccess(managed:stream)");
  EXPECT_EQ(BaseStream("").toString(), "StreamAccess()");
  const auto list = tamrel::MultiImageViewFactory::create();
  list->addFrame(tamrel::ImageViewFactory::allocate(vec({1, 2}), DataType(DataTypeId::Uint8)));
  EXPECT_EQ(list->toString(), "MultiImageView(1 frame)");
  EXPECT_EQ(tamrel::TensorViewFactory::allocate(vec({3, 2}), DataType(DataTypeId::Uint16))->toString(),
            "TensorView([3, 2], uint16)");
  const tamrel::Vector2u64 shape = view_test::size2(1, 5);
  const std::string names[] = {"x"};
  const DataType types[] = {DataType(DataTypeId::Int32)};
  EXPECT_EQ(tamrel::DataFrameViewFactory::allocate(shape, names, types)->toString(), "DataFrameView(1 column, 5 rows)");
}

}  // namespace
