// Index layouts (tamrel::Indexer) through the C ABI.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <tamrel/Array.h>
#include <tamrel/DataType.h>
#include <tamrel/Vector.h>

#include "ArrayShapes.h"
#include "Caller.h"
#include "LibraryWhat.h"
#include "TamrelNetWrapper.h"

namespace {

using caller::Error;
using caller::library_what;
using tamrel::DataType;
using tamrel::Indexer;
using tamrel::MemoryLayout;
using tamrel::VectorXu64;

// The library's vector of these values.
VectorXu64 vec(std::initializer_list<uint64_t> values) {
  // The vector is created at its full size and then filled by index. These are library objects for
  // the direct calls; Indexers::Vec makes the handles for the C ABI.
  VectorXu64 v(values.size());
  size_t k = 0;
  for (uint64_t value : values) v[k++] = value;
  return v;
}
using shapes::Values;

// Memory layouts as they cross the ABI. For the shape {3, 4, 5}, 0 gives the strides {1, 3, 12}
// and 1 gives {20, 5, 1}.
constexpr int32_t kFirstFastest = 0;
constexpr int32_t kLastFastest = 1;

// Fixture for index layouts. Indexers, vectors and data types are all kept in one shapes::Handles,
// so the arguments of a call can be written inline without a separate delete for each.
class Indexers : public Caller {
 protected:
  // Keeps an indexer until the test ends.
  void* Own(void* indexer) { return h_.Keep(indexer, &CSharp_Tamrel_delete_Indexer); }
  void* Vec(std::initializer_list<uint64_t> v) { return h_.Vec(v); }
  void* Type(uint64_t id) { return h_.Type(id); }

  // GoogleTest builds a new fixture object for every test, so handles are not carried over from
  // one test to the next.
  shapes::Handles h_;
};

// A layout computed by hand, and an index with its offset in it.
struct Layout {
  // Names the case in the trace when a check fails.
  const char* name;
  // Receives the handle store so that the argument vectors made inside are kept by the fixture.
  // The indexer it returns is not; the test passes that to Own.
  std::function<void*(shapes::Handles&)> make;
  // Strides count elements and byteStride counts bytes. layout lists the dimensions from the
  // fastest to the slowest, so strides {20, 5, 1} go with {2, 1, 0}.
  Values shape, stride, byteStride, layout;
  uint64_t dtype;
  // The counts cover the elements alone, without padding between them. continuous is 1 when the
  // elements fill their range without gaps and 0 otherwise.
  uint32_t elementCount, byteCount, continuous;
  Values index;
  // offset is the sum of index times stride, in elements; byteOffset is the same position in
  // bytes.
  uint32_t offset, byteOffset;
};

TEST_F(Indexers, LayoutsMatchHandComputedOnes) {
  using H = shapes::Handles;
  // For {3, 4, 5} and index {2, 1, 3}, strides {1, 3, 12} give 2 + 3 + 36 = 41, and {20, 5, 1}
  // give 40 + 5 + 3 = 48. The padded columns step by 8 where 3 would be dense, so index {2, 3}
  // lands at 2 + 24 = 26 and the layout is not continuous. Strides of extents of one do not affect
  // continuity, since such a dimension has no second element to step to.
  const Layout cases[] = {
      {"shape only: first dimension fastest, uint8",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_5(h.Vec({3, 4, 5})); },
       {3, 4, 5}, {1, 3, 12}, {1, 3, 12}, {0, 1, 2}, shapes::kUint8, 60, 60, 1, {2, 1, 3}, 41, 41},
      {"shape, first dimension fastest",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_4(h.Vec({3, 4, 5}), kFirstFastest); },
       {3, 4, 5}, {1, 3, 12}, {1, 3, 12}, {0, 1, 2}, shapes::kUint8, 60, 60, 1, {2, 1, 3}, 41, 41},
      {"shape, last dimension fastest",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_4(h.Vec({3, 4, 5}), kLastFastest); },
       {3, 4, 5}, {20, 5, 1}, {20, 5, 1}, {2, 1, 0}, shapes::kUint8, 60, 60, 1, {2, 1, 3}, 48, 48},
      {"shape and uint16",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_6(h.Vec({3, 4, 5}), h.Type(shapes::kUint16)); },
       {3, 4, 5}, {1, 3, 12}, {2, 6, 24}, {0, 1, 2}, shapes::kUint16, 60, 120, 1, {2, 1, 3}, 41, 82},
      {"shape, float64, last dimension fastest",
       [](H& h) {
         // Eight bytes per element turn the strides {20, 5, 1} into {160, 40, 8} and the offset 48
         // into 384.
         return CSharp_Tamrel_new_Indexer__SWIG_7(h.Vec({3, 4, 5}), h.Type(shapes::kFloat64), kLastFastest);
       },
       {3, 4, 5}, {20, 5, 1}, {160, 40, 8}, {2, 1, 0}, shapes::kFloat64, 60, 480, 1, {2, 1, 3}, 48, 384},
      {"rows of 4 stored one after the other",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_3(h.Vec({3, 4}), h.Vec({4, 1})); },
       {3, 4}, {4, 1}, {4, 1}, {1, 0}, shapes::kUint8, 12, 12, 1, {2, 3}, 11, 11},
      {"padded columns",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_3(h.Vec({3, 4}), h.Vec({1, 8})); },
       {3, 4}, {1, 8}, {1, 8}, {0, 1}, shapes::kUint8, 12, 12, 0, {2, 3}, 26, 26},
      {"strides and a given layout",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_1(h.Vec({3, 4}), h.Vec({1, 3}), h.Vec({1, 0})); },
       {3, 4}, {1, 3}, {1, 3}, {1, 0}, shapes::kUint8, 12, 12, 1, {1, 2}, 7, 7},
      {"strides and a memory layout",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_2(h.Vec({3, 4}), h.Vec({1, 5}), kLastFastest); },
       {3, 4}, {1, 5}, {1, 5}, {1, 0}, shapes::kUint8, 12, 12, 0, {2, 3}, 17, 17},
      {"int32 with strides",
       [](H& h) {
         // No layout is given, so it follows from the strides: dimension 1 has the smaller stride
         // and comes first. Index {1, 2} is at 3 + 2 = 5, or byte 20.
         return CSharp_Tamrel_new_Indexer__SWIG_8(h.Vec({2, 3}), h.Type(shapes::kInt32), h.Vec({3, 1}));
       },
       {2, 3}, {3, 1}, {12, 4}, {1, 0}, shapes::kInt32, 6, 24, 1, {1, 2}, 5, 20},
      {"uint32 with strides and layout",
       [](H& h) {
         // A stride of 4 over columns of 2 leaves gaps, so the layout is not continuous, yet the
         // byte count stays at 6 * 4 = 24. Index {1, 2} is at 1 + 8 = 9, or byte 36.
         return CSharp_Tamrel_new_Indexer__SWIG_9(h.Vec({2, 3}), h.Type(shapes::kUint32), h.Vec({1, 4}),
                                                  h.Vec({0, 1}));
       },
       {2, 3}, {1, 4}, {4, 16}, {0, 1}, shapes::kUint32, 6, 24, 0, {1, 2}, 9, 36},
      {"extents of one take any stride",
       [](H& h) { return CSharp_Tamrel_new_Indexer__SWIG_3(h.Vec({1, 4, 1}), h.Vec({99, 1, 7})); },
       {1, 4, 1}, {99, 1, 7}, {99, 1, 7}, {1, 2, 0}, shapes::kUint8, 4, 4, 1, {0, 3, 0}, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    void* i = Own(c.make(h_));
    ASSERT_NE(i, nullptr);
    const uint32_t n = CSharp_Tamrel_Indexer_DimensionCount(i);
    // Must stop the test on a mismatch, because the loop below uses the indexer's count to index
    // the expected vectors.
    ASSERT_EQ(n, c.shape.size());
    EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Shape__SWIG_0(i)), c.shape);
    EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Stride__SWIG_0(i)), c.stride);
    EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_ByteStride__SWIG_0(i)), c.byteStride);
    EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Layout__SWIG_0(i)), c.layout);
    // The overloads that take one dimension must agree with the vectors, entry by entry. They
    // return 32 bits where the vectors hold 64.
    for (uint32_t d = 0; d < n; ++d) {
      EXPECT_EQ(CSharp_Tamrel_Indexer_Shape__SWIG_1(i, d), c.shape[d]);
      EXPECT_EQ(CSharp_Tamrel_Indexer_Stride__SWIG_1(i, d), c.stride[d]);
      EXPECT_EQ(CSharp_Tamrel_Indexer_ByteStride__SWIG_1(i, d), c.byteStride[d]);
      EXPECT_EQ(CSharp_Tamrel_Indexer_Layout__SWIG_1(i, d), c.layout[d]);
    }
    // Dtype returns a new handle that belongs to the caller, so it is kept like the ones the test
    // creates.
    void* t = h_.Keep(CSharp_Tamrel_Indexer_Dtype(i));
    EXPECT_EQ(CSharp_Tamrel_DataType_GetId(t), c.dtype);
    EXPECT_EQ(CSharp_Tamrel_Indexer_ElementCount(i), c.elementCount);
    EXPECT_EQ(CSharp_Tamrel_Indexer_ByteCount(i), c.byteCount);
    EXPECT_EQ(CSharp_Tamrel_Indexer_IsContinuous(i), c.continuous);
    void* index = h_.Vec(c.index);
    EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(i, index), c.offset);
    EXPECT_EQ(CSharp_Tamrel_Indexer_ByteOffset(i, index), c.byteOffset);

    // A copy describes the same layout.
    void* copy = Own(CSharp_Tamrel_new_Indexer__SWIG_10(i));
    EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Stride__SWIG_0(copy)), c.stride);
    EXPECT_EQ(CSharp_Tamrel_Indexer_ByteOffset(copy, index), c.byteOffset);
  }
}

TEST_F(Indexers, DenseLayoutsVisitEveryOffsetOnce) {
  for (int32_t order : {kFirstFastest, kLastFastest}) {
    // uint16 makes the byte strides twice the element strides, so an offset wrongly given in bytes
    // would not match.
    void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_7(Vec({2, 3, 4}), Type(shapes::kUint16), order));
    // One counter for each of the 2 * 3 * 4 = 24 elements.
    std::vector<int> hits(24, 0);
    for (uint64_t a = 0; a < 2; ++a)
      for (uint64_t b = 0; b < 3; ++b)
        for (uint64_t c = 0; c < 4; ++c) {
          const uint32_t offset = CSharp_Tamrel_Indexer_Offset(i, Vec({a, b, c}));
          // Guards the write into hits on the next line, so it has to end the test and not just
          // record a failure.
          ASSERT_LT(offset, 24u);
          ++hits[offset];
          // The dense strides are {1, 2, 6} with the first dimension fastest and {12, 4, 1} with
          // the last. Index {1, 0, 0} is thus at offset 1 in one order and 12 in the other.
          const uint64_t expected = order == kFirstFastest ? a + 2 * b + 6 * c : 12 * a + 4 * b + c;
          EXPECT_EQ(offset, expected);
        }
    // All counters at 1 means that the 24 indexes reach 24 different offsets, with no gap and no
    // overlap.
    EXPECT_EQ(hits, std::vector<int>(24, 1));
  }
}

TEST_F(Indexers, DefaultIsEmpty) {
  void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_0());
  EXPECT_EQ(CSharp_Tamrel_Indexer_DimensionCount(i), 0u);
  EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Shape__SWIG_0(i)), Values{});
  // No dimensions means no elements: the count is 0 and not the 1 that an empty product would
  // give.
  EXPECT_EQ(CSharp_Tamrel_Indexer_ElementCount(i), 0u);
  EXPECT_EQ(CSharp_Tamrel_Indexer_ByteCount(i), 0u);
  EXPECT_EQ(CSharp_Tamrel_DataType_GetId(h_.Keep(CSharp_Tamrel_Indexer_Dtype(i))), shapes::kUint8);
  // An empty layout has no gaps and counts as continuous.
  EXPECT_EQ(CSharp_Tamrel_Indexer_IsContinuous(i), 1u);
}

TEST_F(Indexers, VectorResultsAreCopies) {
  void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_5(Vec({3, 4})));
  void* shape = CSharp_Tamrel_Indexer_Shape__SWIG_0(i);
  void* shape2 = CSharp_Tamrel_Indexer_Shape__SWIG_0(i);
  EXPECT_NE(shape, shape2);
  // Writes into the first result. Neither the second vector nor one fetched afterwards may change,
  // so a caller cannot alter the indexer through them.
  CSharp_Tamrel_VectorXu64_SetAt(shape, 0, 100);
  EXPECT_EQ(shapes::Take(shape2), (Values{3, 4}));
  EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Shape__SWIG_0(i)), (Values{3, 4}));
  EXPECT_EQ(shapes::Take(shape), (Values{100, 4}));
}

TEST_F(Indexers, SizesLeaveAsTheirLow32Bits) {
  // The lowest value whose upper half is nonzero and whose low half is 5; a cut to 32 bits leaves
  // a small number that is easy to recognize.
  const uint64_t big = (uint64_t(1) << 32) + 5;
  // The sizes wrap without an error: 65536 * 65537 is 2^32 + 65536, and two bytes per element
  // double that. The stride of dimension 1 is 65536 and fits as it is.
  void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_6(Vec({65536, 65537}), Type(shapes::kUint16)));
  EXPECT_EQ(CSharp_Tamrel_Indexer_ElementCount(i), 65536u);  // 2^32 + 65536
  EXPECT_EQ(CSharp_Tamrel_Indexer_ByteCount(i), 131072u);    // 2^33 + 131072
  EXPECT_EQ(CSharp_Tamrel_Indexer_Stride__SWIG_1(i, 1), 65536u);

  void* j = Own(CSharp_Tamrel_new_Indexer__SWIG_3(Vec({big, 3}), Vec({1, big + 2})));
  // Shape 2^32 + 5 leaves 5 and stride 2^32 + 7 leaves 7.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Shape__SWIG_1(j, 0), 5u);
  EXPECT_EQ(CSharp_Tamrel_Indexer_Stride__SWIG_1(j, 1), 7u);
  // The offset is computed in 64 bits and cut only on return: 2^33 + 15 leaves 15.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(j, Vec({1, 2})), 15u);  // 1 + 2 * (2^32 + 7)
  // The full 64-bit vectors cross unchanged.
  EXPECT_EQ(shapes::Take(CSharp_Tamrel_Indexer_Stride__SWIG_0(j)), (Values{1, big + 2}));
}

TEST_F(Indexers, NullArgumentsAreReportedInOrder) {
  // Vectors are taken by reference and the data type by value, so their messages differ and tell
  // which argument was found to be null.
  const char* vec = "tamrel::VectorXu64 const & is null";
  const char* type = "Attempt to dereference null tamrel::DataType";
  struct Case {
    const char* name;
    // The call is deferred so that it runs inside the loop, right before its own report is
    // checked.
    std::function<void*()> call;
    const char* message;
  };
  // Valid arguments put in front of the null one under test, so that the check reaches it.
  void* s = Vec({2, 3});
  void* t = Type(shapes::kUint8);
  // The names give the constructor overload and the argument that must be reported. Arguments are
  // checked from left to right and the first null one ends the call: overload 8 with all three
  // null reports the shape, and with a valid shape it reports the type before the stride.
  const Case cases[] = {
      {"1 shape", [&] { return CSharp_Tamrel_new_Indexer__SWIG_1(nullptr, nullptr, nullptr); }, vec},
      {"1 stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_1(s, nullptr, nullptr); }, vec},
      {"1 layout", [&] { return CSharp_Tamrel_new_Indexer__SWIG_1(s, s, nullptr); }, vec},
      {"2 stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_2(s, nullptr, 0); }, vec},
      {"3 stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_3(s, nullptr); }, vec},
      {"4 shape", [&] { return CSharp_Tamrel_new_Indexer__SWIG_4(nullptr, 0); }, vec},
      {"5 shape", [&] { return CSharp_Tamrel_new_Indexer__SWIG_5(nullptr); }, vec},
      {"6 shape first", [&] { return CSharp_Tamrel_new_Indexer__SWIG_6(nullptr, nullptr); }, vec},
      {"6 type", [&] { return CSharp_Tamrel_new_Indexer__SWIG_6(s, nullptr); }, type},
      {"7 shape first", [&] { return CSharp_Tamrel_new_Indexer__SWIG_7(nullptr, nullptr, 0); }, vec},
      {"7 type", [&] { return CSharp_Tamrel_new_Indexer__SWIG_7(s, nullptr, 0); }, type},
      {"8 shape first", [&] { return CSharp_Tamrel_new_Indexer__SWIG_8(nullptr, nullptr, nullptr); }, vec},
      {"8 type before stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_8(s, nullptr, nullptr); }, type},
      {"8 stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_8(s, t, nullptr); }, vec},
      {"9 shape first",
       [&] { return CSharp_Tamrel_new_Indexer__SWIG_9(nullptr, nullptr, nullptr, nullptr); }, vec},
      {"9 type before vectors",
       [&] { return CSharp_Tamrel_new_Indexer__SWIG_9(s, nullptr, s, nullptr); }, type},
      {"9 stride", [&] { return CSharp_Tamrel_new_Indexer__SWIG_9(s, t, nullptr, nullptr); }, vec},
      {"9 layout", [&] { return CSharp_Tamrel_new_Indexer__SWIG_9(s, t, s, nullptr); }, vec},
      {"10 other", [&] { return CSharp_Tamrel_new_Indexer__SWIG_10(nullptr); },
       "tamrel::Indexer const & is null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), nullptr);
    ExpectNull(c.message);
  }
  void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_5(s));
  // 0 is also the offset of the first element, so the report is what marks this as a failure.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(i, nullptr), 0u);
  ExpectNull(vec);
  EXPECT_EQ(CSharp_Tamrel_Indexer_ByteOffset(i, nullptr), 0u);
  ExpectNull(vec);
  CSharp_Tamrel_delete_Indexer(nullptr);
}

TEST_F(Indexers, LibraryErrorsAreTranslated) {
  void* i = Own(CSharp_Tamrel_new_Indexer__SWIG_5(Vec({2, 3})));
  // The handle is the library's object itself, so the direct calls below question the same indexer
  // and raise the same error.
  const Indexer& object = *static_cast<Indexer*>(i);

  // Extents are 2 and 3, so the index 2 in dimension 0 is one past the end. The next check does
  // the same with 3 in dimension 1.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(i, Vec({2, 0})), 0u);
  ExpectInvalid(library_what([&] { object.offset(vec({2, 0})); }));
  EXPECT_EQ(CSharp_Tamrel_Indexer_ByteOffset(i, Vec({0, 3})), 0u);
  ExpectInvalid(library_what([&] { object.byteOffset(vec({0, 3})); }));
  // An index must have as many entries as the layout has dimensions; a short one is refused, not
  // filled up with zeros.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(i, Vec({1})), 0u);
  ExpectInvalid(library_what([&] { object.offset(vec({1})); }));
  EXPECT_EQ(CSharp_Tamrel_Indexer_Shape__SWIG_1(i, 2), 0u);
  ExpectInvalid(library_what([&] { object.shape(size_t(2)); }));
  // The widest 32-bit dimension must widen to 2^32 - 1 and not to the largest size_t, so the
  // direct call passes exactly that value.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Layout__SWIG_1(i, 0xFFFFFFFFu), 0u);
  ExpectInvalid(library_what([&] { object.layout(size_t(0xFFFFFFFFu)); }));

  // Each refused construction beside the library's own.
  struct Case {
    const char* name;
    // The construction through the C ABI, which must return null.
    std::function<void*()> make;
    // The same construction in the library, which supplies the expected error text.
    std::function<void()> library;
  };
  const Case invalid[] = {
      {"strides of another length", [&] { return CSharp_Tamrel_new_Indexer__SWIG_3(Vec({2, 3}), Vec({1})); },
       [] { Indexer(vec({2, 3}), vec({1})); }},
      {"layout of another length",
       [&] { return CSharp_Tamrel_new_Indexer__SWIG_1(Vec({2, 3}), Vec({1, 2}), Vec({0, 1, 2})); },
       [] { Indexer(vec({2, 3}), vec({1, 2}), vec({0, 1, 2})); }},
      {"layout repeating a dimension",
       [&] { return CSharp_Tamrel_new_Indexer__SWIG_1(Vec({2, 3}), Vec({1, 2}), Vec({1, 1})); },
       [] { Indexer(vec({2, 3}), vec({1, 2}), vec({1, 1})); }},
      {"layout naming no dimension",
       [&] {
         // A layout must name every dimension once. With two dimensions these are 0 and 1, so 2
         // names none.
         return CSharp_Tamrel_new_Indexer__SWIG_9(Vec({2, 3}), Type(shapes::kUint8), Vec({1, 2}), Vec({0, 2}));
       },
       [] { Indexer(vec({2, 3}), DataType(shapes::kUint8), vec({1, 2}), vec({0, 2})); }},
      {"unknown memory layout", [&] { return CSharp_Tamrel_new_Indexer__SWIG_4(Vec({2, 3}), 7); },
       [] { Indexer(vec({2, 3}), MemoryLayout(7)); }},
      {"unknown memory layout with strides",
       [&] { return CSharp_Tamrel_new_Indexer__SWIG_2(Vec({2}), Vec({1}), -1); },
       [] { Indexer(vec({2}), vec({1}), MemoryLayout(-1)); }},
      {"type without bits", [&] { return CSharp_Tamrel_new_Indexer__SWIG_6(Vec({2}), Type(0)); },
       [] { Indexer(vec({2}), DataType(uint64_t(0))); }},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.make(), nullptr);
    ExpectInvalid(library_what(c.library));
  }

  // Packed element types are not handled.
  void* twelveBits = h_.Keep(CSharp_Tamrel_new_DataType__SWIG_4(1, 12, 1));
  EXPECT_EQ(CSharp_Tamrel_new_Indexer__SWIG_6(Vec({4}), twelveBits), nullptr);
  ExpectError(Error::InvalidOperation, library_what([&] { Indexer(vec({4}), *static_cast<DataType*>(twelveBits)); }));
  // 0x10301 is 3 elements of 1 bit, 3 bits in all. Giving strides and a layout does not avoid the
  // check.
  EXPECT_EQ(CSharp_Tamrel_new_Indexer__SWIG_9(Vec({4}), Type(0x10301), Vec({1}), Vec({0})), nullptr);
  ExpectError(Error::InvalidOperation,
              library_what([] { Indexer(vec({4}), DataType(uint64_t(0x10301)), vec({1}), vec({0})); }));

  // Counts and offsets beyond 64 bits.
  void* huge = Own(CSharp_Tamrel_new_Indexer__SWIG_5(Vec({uint64_t(1) << 32, uint64_t(1) << 32})));
  EXPECT_EQ(CSharp_Tamrel_Indexer_ElementCount(huge), 0u);
  ExpectError(Error::Application, library_what([&] { static_cast<Indexer*>(huge)->elementCount(); }));
  // Continuity can still be answered for a layout whose element count cannot.
  EXPECT_EQ(CSharp_Tamrel_Indexer_IsContinuous(huge), 1u);
  // 2^62 elements fit in 64 bits but their 8 * 2^62 = 2^65 bytes do not, so of the two counts just
  // the byte count fails. Both return 0, the first because its low 32 bits are zero.
  void* wide =
      Own(CSharp_Tamrel_new_Indexer__SWIG_6(Vec({uint64_t(1) << 31, uint64_t(1) << 31}), Type(shapes::kFloat64)));
  EXPECT_EQ(CSharp_Tamrel_Indexer_ElementCount(wide), 0u);  // 2^62: the low 32 bits
  EXPECT_EQ(CSharp_Tamrel_Indexer_ByteCount(wide), 0u);
  ExpectError(Error::Application, library_what([&] { static_cast<Indexer*>(wide)->byteCount(); }));
  void* far = Own(CSharp_Tamrel_new_Indexer__SWIG_3(Vec({4}), Vec({uint64_t(1) << 63})));
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(far, Vec({1})), 0u);  // 2^63: the low 32 bits
  // The offset 2^63 is valid and its low half happens to be 0; checking for no report separates
  // this result from the failing call that follows.
  ExpectNoReport();
  // Index 2 is within the extent of 4, but 2 * 2^63 is 2^64, so it is the arithmetic that fails
  // and not the range check.
  EXPECT_EQ(CSharp_Tamrel_Indexer_Offset(far, Vec({2})), 0u);
  ExpectError(Error::Application, library_what([&] { static_cast<Indexer*>(far)->offset(vec({2})); }));
  // The byte stride would be 8 * 2^62 = 2^65. It is computed during construction, so here the
  // constructor fails and not a later call.
  EXPECT_EQ(CSharp_Tamrel_new_Indexer__SWIG_8(Vec({4}), Type(shapes::kFloat64), Vec({uint64_t(1) << 62})),
            nullptr);
  ExpectError(Error::Application,
              library_what([] { Indexer(vec({4}), DataType(shapes::kFloat64), vec({uint64_t(1) << 62})); }));
}

}  // namespace
