// Writers, the common-ancestor test and view copying through the C ABI. No export makes a
// writer: the tests hand the exports a writer of their own, which records what reaches it and
// throws on demand.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/Variant.h>
#include <tamrel/View.h>
#include <tamrel/ViewFactory.h>
#include <tamrel/ViewTools.h>

#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel::DependencyGraph;
using tamrel::ViewTools;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageView;
using tamrel::ImageViewFactory;
using tamrel::VectorXu64;
using tamrel::View;

// Puts a shared_ptr on the heap and returns its address, so a handle points at the shared_ptr and
// not at the object. The void* drops the type: T must be the very type the receiver casts back to,
// whatever the object's own class.
template <class T>
void* handle(std::shared_ptr<T> object) {
  return new std::shared_ptr<T>(std::move(object));
}
// Gives up the one share a handle holds; the object lives on while others share it. T must be the
// T the handle was made with. A null handle is harmless, since deleting null does nothing.
template <class T>
void release(void* h) {
  delete static_cast<std::shared_ptr<T>*>(h);
}

// A writer that logs every call; the named call throws the chosen exception.
class LogWriter : public tamrel::Writer {
 public:
  std::vector<std::string> log;
  // Start of the log entry whose call is to throw; while empty, no call throws.
  std::string failing;
  // Must be set whenever failing is, because calling an empty std::function throws
  // std::bad_function_call instead of the chosen exception.
  std::function<void()> raise;
  std::string nameText = "log";
  std::shared_ptr<tamrel::VariantDataValue> lastValue;

  void writeAll() override { note("writeAll"); }
  void writeInit() override { note("writeInit"); }
  void writeData() override { note("writeData"); }
  void writeFinish() override { note("writeFinish"); }
  std::string name() const override {
    note("name");
    return nameText;
  }
  std::string version() const override {
    note("version");
    return "2.5";
  }
  // The log records only whether a value came, as in "setOption level empty"; the pointer is kept
  // beforehand, so it is there even when note throws.
  void setOption(const std::string& key, std::shared_ptr<tamrel::VariantDataValue> value) override {
    lastValue = value;
    note("setOption " + key + (value ? " value" : " empty"));
  }

 private:
  // Logs first and throws second, so a failing call still leaves its entry. It is const for the
  // sake of name and version; the cast is sound because the fixture creates its writer as a
  // non-const object.
  void note(const std::string& call) const {
    const_cast<LogWriter*>(this)->log.push_back(call);
    // rfind at position 0 is a prefix test: "setOption" matches the entry "setOption k empty". An
    // empty prefix would match every entry, hence the second condition.
    if (call.rfind(failing, 0) == 0 && !failing.empty()) raise();
  }
};

class Writers : public Caller {
 protected:
  void SetUp() override {
    Caller::SetUp();
    writer = std::make_shared<LogWriter>();
    // T is named so that the handle holds a shared_ptr to the base class; deduced, it would be one
    // to LogWriter, the wrong type behind a void*. The test keeps its own share to read the log.
    self = handle<tamrel::Writer>(writer);
  }
  void TearDown() override {
    CSharp_Tamrel_delete_Writer(self);
    Caller::TearDown();
  }
  std::shared_ptr<LogWriter> writer;
  void* self = nullptr;
};

TEST_F(Writers, PhasesReachTheWriterInOrder) {
  CSharp_Tamrel_Writer_WriteInit(self);
  CSharp_Tamrel_Writer_WriteData(self);
  CSharp_Tamrel_Writer_WriteFinish(self);
  CSharp_Tamrel_Writer_WriteAll(self);
  // Equality of the whole log also shows that WriteAll reaches writeAll alone and does not run the
  // three phases again.
  EXPECT_EQ(writer->log, (std::vector<std::string>{"writeInit", "writeData", "writeFinish", "writeAll"}));
  ExpectNoReport();
}

TEST_F(Writers, TextsComeBackAsManagedStrings) {
  EXPECT_EQ(Take(CSharp_Tamrel_Writer_Name(self)), "log");
  EXPECT_EQ(Take(CSharp_Tamrel_Writer_Version(self)), "2.5");
  // The two calls above have logged "name" and "version" already; without this the log below would
  // hold four entries.
  writer->log.clear();
  // The library's own member, which asks the writer through its virtual functions.
  EXPECT_EQ(Take(CSharp_Tamrel_Writer_ToString(self)), "log 2.5");
  EXPECT_EQ(writer->log, (std::vector<std::string>{"name", "version"}));
  writer->nameText = "";
  EXPECT_EQ(Take(CSharp_Tamrel_Writer_Name(self)), "");
  ExpectNoReport();
}

TEST_F(Writers, EachLibraryErrorKeepsItsOwnRoute) {
  struct Case {
    const char* call;
    std::function<void()> raise;
    // True where the report must be an argument error, checked by ExpectInvalid; the code field is
    // then not looked at.
    bool argument;
    Error code;
    const char* message;
  };
  // InvalidArgument takes the argument route, NotImplemented becomes InvalidOperation and a plain
  // Error becomes Application, from calls that return a text as well as from calls that return
  // nothing.
  const std::vector<Case> cases = {
      {"name", [] { throw tamrel::InvalidArgument("bad name"); }, true, Error::Application, "bad name"},
      {"version", [] { throw tamrel::NotImplemented("no version"); }, false, Error::InvalidOperation, "no version"},
      {"name", [] { throw tamrel::Error("broken"); }, false, Error::Application, "broken"},
      {"writeData", [] { throw tamrel::Error("disk full"); }, false, Error::Application, "disk full"},
      {"setOption", [] { throw tamrel::InvalidArgument("unknown key"); }, true, Error::Application, "unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    writer->failing = c.call;
    writer->raise = c.raise;
    const std::string call = c.call;
    if (call == "name") {
      EXPECT_EQ(CSharp_Tamrel_Writer_Name(self), nullptr);  // no string is made
    } else if (call == "version") {
      // ToString asks for the name first, which passes, and then for the version, which throws:
      // the exception crosses the library's own member before it reaches the export.
      EXPECT_EQ(CSharp_Tamrel_Writer_ToString(self), nullptr);
    } else if (call == "writeData") {
      CSharp_Tamrel_Writer_WriteData(self);
    } else {
      CSharp_Tamrel_Writer_SetOption(self, "k", nullptr);
    }
    if (c.argument)
      ExpectInvalid(c.message);
    else
      ExpectError(c.code, c.message);
  }
}

TEST_F(Writers, OptionKeyIsCheckedAndTheValueShared) {
  CSharp_Tamrel_Writer_SetOption(self, nullptr, nullptr);
  ExpectNull("null string");
  // The null key is refused before the writer is asked, so the log stays empty.
  EXPECT_TRUE(writer->log.empty());
  CSharp_Tamrel_Writer_SetOption(self, "level", nullptr);
  auto value = tamrel::VariantDataValueFactory::create(int32_t(3));
  void* valueHandle = handle(value);
  CSharp_Tamrel_Writer_SetOption(self, "level", valueHandle);
  EXPECT_EQ(writer->log, (std::vector<std::string>{"setOption level empty", "setOption level value"}));
  // Comparing shared_ptrs compares addresses: the writer got this very object, not an equal copy.
  EXPECT_EQ(writer->lastValue, value);
  release<tamrel::VariantDataValue>(valueHandle);
  ExpectNoReport();
}

TEST(WriterHandles, DeletingNullHandlesDoesNothing) {
  CSharp_Tamrel_delete_Writer(nullptr);
  CSharp_Tamrel_delete_DependencyGraph(nullptr);
  CSharp_Tamrel_delete_ViewTools(nullptr);
  void* graph = CSharp_Tamrel_new_DependencyGraph();
  EXPECT_NE(graph, nullptr);
  CSharp_Tamrel_delete_DependencyGraph(graph);
}

// ---- Dependency graph -----------------------------------------------------------------------

VectorXu64 shape(uint64_t columns, uint64_t rows) {
  // Columns come first: shape(3, 1) is one row of three pixels.
  VectorXu64 v(2);
  v[0] = columns;
  v[1] = rows;
  return v;
}

// Each call makes a fresh image, unrelated to those made before it.
std::shared_ptr<ImageView> allocate(uint64_t columns = 2, uint64_t rows = 2) {
  return ImageViewFactory::allocate(shape(columns, rows), DataType(DataTypeId::Uint8));
}

// A view whose status a test chooses: it either tells nothing of its origin or hands out the
// given origin.
class Graphs : public Caller {
 protected:
  void TearDown() override {
    for (void* h : handles_) release<View>(h);
    Caller::TearDown();
  }
  // The fixture owns the handle and frees it in TearDown. Handles are heap addresses, so earlier
  // ones stay valid when the vector grows. A null view gives a handle that is not null but holds
  // an empty pointer.
  void* AsView(std::shared_ptr<View> view) {
    handles_.push_back(handle(std::move(view)));
    return handles_.back();
  }

 private:
  std::vector<void*> handles_;
};

TEST_F(Graphs, StatusFollowsTheAncestry) {
  // Two branches leave one source: region and then flipped, two steps down, and sibling, one step
  // down. The stranger shares nothing with them.
  const std::shared_ptr<ImageView> source = allocate(4, 4);
  tamrel::RegionXu64 corner(shape(0, 0), shape(2, 2));
  const std::shared_ptr<ImageView> region = ImageViewFactory::extractRegion(source, corner);
  const std::shared_ptr<ImageView> flipped = ImageViewFactory::flip(region, size_t(0));
  const std::shared_ptr<ImageView> sibling = ImageViewFactory::subSample(source, 2);
  const std::shared_ptr<ImageView> stranger = allocate();
  struct Case {
    const char* name;
    std::shared_ptr<View> first, second;
    // 1 for a common ancestor, 0 for none, 2 as soon as either view is a plain View. The 2 is an
    // answer and not a failure, so no report goes with it.
    int32_t status;
  };
  const std::vector<Case> cases = {
      {"derived and source", flipped, source, 1},
      {"source and derived", source, flipped, 1},
      {"two derived of one source", flipped, sibling, 1},
      {"same view", stranger, stranger, 1},
      {"independent", stranger, flipped, 0},
      {"plain view", std::make_shared<View>(), source, 2},
      {"plain view second", source, std::make_shared<View>(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CSharp_Tamrel_DependencyGraph_HasCommonAncestor(AsView(c.first), AsView(c.second)), c.status);
    ExpectNoReport();
  }
}

TEST_F(Graphs, EmptyViewsAreRefusedInTheirPlace) {
  const std::shared_ptr<View> view = allocate();
  void* some = AsView(view);
  // A refusal returns 0, the same number as for independent views; only the report tells the two
  // apart.
  EXPECT_EQ(CSharp_Tamrel_DependencyGraph_HasCommonAncestor(nullptr, some), 0);
  // The same call made directly in C++ supplies the expected text, so the test does not fix the
  // library's wording.
  const std::string firstEmpty = library_what([&] { DependencyGraph::hasCommonAncestor(nullptr, view); });
  ExpectInvalid(firstEmpty);
  EXPECT_EQ(CSharp_Tamrel_DependencyGraph_HasCommonAncestor(some, nullptr), 0);
  ExpectInvalid(library_what([&] { DependencyGraph::hasCommonAncestor(view, nullptr); }));
  // A handle holding an empty pointer is the same to the library.
  EXPECT_EQ(CSharp_Tamrel_DependencyGraph_HasCommonAncestor(AsView(nullptr), some), 0);
  ExpectInvalid(firstEmpty);
}

// ---- View copies ----------------------------------------------------------------------------

class Copies : public Caller {};

TEST_F(Copies, ImagePixelsGoFromFirstToSecond) {
  const std::shared_ptr<ImageView> source = allocate(3, 1);
  const uint8_t pixels[3] = {1, 2, 3};
  source->writeRegion(tamrel::RegionXu64::createFullRegion(shape(3, 1)), pixels);
  const std::shared_ptr<ImageView> target = allocate(3, 1);
  void* a = handle(source);
  void* b = handle(target);
  // The suffix picks the overload: _1 copies images, _0 data frames. The handles carry no type, so
  // they must be made to match.
  CSharp_Tamrel_ViewTools_Copy__SWIG_1(a, b);
  ExpectNoReport();
  // Starts as zeros, so a read that delivered nothing would fail the comparison.
  uint8_t back[3] = {};
  target->readRegion(tamrel::RegionXu64::createFullRegion(shape(3, 1)), back);
  EXPECT_EQ(std::vector<uint8_t>(back, back + 3), std::vector<uint8_t>(pixels, pixels + 3));

  // Refusals, each with the library's message: a null view in either place, other shapes, a
  // read-only destination.
  void* other = handle(allocate(2, 2));
  void* readOnly = handle(tamrel::ImageViewProvider::toReadOnly(allocate(3, 1)));
  const auto image = [](void* h) { return *static_cast<std::shared_ptr<ImageView>*>(h); };
  CSharp_Tamrel_ViewTools_Copy__SWIG_1(nullptr, b);
  ExpectInvalid(library_what([&] { ViewTools::copy(std::shared_ptr<ImageView>(), target); }));
  CSharp_Tamrel_ViewTools_Copy__SWIG_1(a, nullptr);
  ExpectInvalid(library_what([&] { ViewTools::copy(source, std::shared_ptr<ImageView>()); }));
  CSharp_Tamrel_ViewTools_Copy__SWIG_1(a, other);
  ExpectInvalid(library_what([&] { ViewTools::copy(source, image(other)); }));
  CSharp_Tamrel_ViewTools_Copy__SWIG_1(a, readOnly);
  // Fatal, because the next line indexes the first report. Only the code is compared here, and the
  // report is then removed by hand.
  ASSERT_EQ(caller::reports().size(), 1u);
  EXPECT_EQ(caller::reports()[0].code, static_cast<int32_t>(Error::InvalidOperation));
  caller::reports().clear();
  for (void* h : {a, b, other, readOnly}) release<ImageView>(h);
}

TEST_F(Copies, DataFrameCellsGoFromFirstToSecond) {
  tamrel::Vector2u64 size;
  size.setAt(0, 2);
  size.setAt(1, 2);
  // One name and one type per column, as many as size's first component.
  const std::string names[2] = {"n", "s"};
  const DataType types[2] = {DataType(DataTypeId::Int32), DataType(DataTypeId::Utf8String)};
  auto source = tamrel::DataFrameViewFactory::allocate(size, names, types);
  auto target = tamrel::DataFrameViewFactory::allocate(size, names, types);
  const int32_t numbers[2] = {-1, 7};
  const std::string words[2] = {"x", "yz"};
  // The arguments are column, first row, number of rows and data; the pointer's type selects the
  // number or the string form.
  source->write(0, 0, 2, numbers);
  source->write(1, 0, 2, words);
  void* a = handle(source);
  void* b = handle(target);
  CSharp_Tamrel_ViewTools_Copy__SWIG_0(a, b);
  ExpectNoReport();
  int32_t n[2] = {};
  std::string s[2];
  target->read(0, 0, 2, n);
  target->read(1, 0, 2, s);
  // The last row is checked: 7 and "yz" arrive only if the copy goes past the first row in both
  // columns.
  EXPECT_EQ(n[1], 7);
  EXPECT_EQ(s[1], "yz");
  void* empty = handle(tamrel::DataFrameViewFactory::allocate());
  CSharp_Tamrel_ViewTools_Copy__SWIG_0(a, empty);
  ExpectInvalid(library_what(
      [&] { ViewTools::copy(source, *static_cast<std::shared_ptr<tamrel::DataFrameView>*>(empty)); }));
  CSharp_Tamrel_ViewTools_Copy__SWIG_0(nullptr, nullptr);
  // Typed empty pointers are needed, as a bare nullptr would fit the image overload just as well.
  ExpectInvalid(library_what([] {
    ViewTools::copy(std::shared_ptr<tamrel::DataFrameView>(), std::shared_ptr<tamrel::DataFrameView>());
  }));
  for (void* h : {a, b, empty}) release<tamrel::DataFrameView>(h);
}

}  // namespace
