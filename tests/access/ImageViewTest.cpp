// Image views, level-of-detail images and their providers through the C ABI: an image made by the
// library's factory, and test images that fail or answer on demand.
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <tamrel/Error.h>
#include <tamrel/ImageView.h>
#include <tamrel/ViewFactory.h>

#include "ViewExports.h"
#include "TamrelNetWrapper.h"

namespace {

using access_test::held;
using access_test::hold;
using handles::taken;
using view_test::vec;
using caller::ArgError;
using caller::Error;
using tamrel::DataType;
using tamrel::DataTypeId;
using tamrel::ImageCapability;
using tamrel::ImageCapabilitySet;
using tamrel::ImageView;
using tamrel::RegionXu64;
using tamrel::VectorXu64;

// Calls the exported C functions on image views and compares each outcome with the library object
// behind the handle. The fixture supplies one image twice, as the handle `image` and as the shared
// pointer `memory`, so a change made through one can be checked through the other. Small
// subclasses stand in where a test must make the library throw, count calls or record the pointers
// it received. A call expected to fail is followed by its matching Expect call before the next
// call is made. Handles that own something are given back through the delete export of their own
// type.
constexpr char kFixed[] = "C++ tamrel::Error exception thrown";
// Raw mask values, so that a test can build any combination and pass it to ImageCapabilitySet as a
// number: kRead | kWrite is 0x3, and adding kReshape makes it 0x7.
constexpr uint64_t kRead = 0x1, kWrite = 0x2, kReshape = 0x4, kRawBuffer = 0x8, kTiled = 0x10;

class ImageViewTest : public view_test::ImageFixture {};

// ---- Elements ---------------------------------------------------------------------------------

TEST_F(ImageViewTest, NullArgumentsAreReportedBeforeTheLibraryIsCalled) {
  // Four sevens serve both directions: a read that went ahead could overwrite them, and a write
  // that went ahead could put a 7 into the image, whose first element is 0.
  std::vector<uint16_t> buffer(4, 7);
  CSharp_Tamrel_ImageView_ReadRegion(image, nullptr, buffer.data());
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_ImageView_WriteRegion(image, nullptr, buffer.data());
  ExpectNull("tamrel::RegionXu64 const & is null");
  CSharp_Tamrel_ImageView_Read(image, nullptr, buffer.data());
  ExpectNull("tamrel::VectorXu64 const & is null");
  CSharp_Tamrel_ImageView_Write(image, nullptr, buffer.data());
  ExpectNull("tamrel::VectorXu64 const & is null");
  EXPECT_EQ(buffer, std::vector<uint16_t>(4, 7));
  // Looks at the image's own memory, because the buffer alone cannot show whether one of the
  // refused writes got through.
  EXPECT_EQ(static_cast<const uint16_t*>(memory->rawBuffer())[0], 0);

  // Reshape tests its shape first, then its type.
  CSharp_Tamrel_ImageView_Reshape(image, nullptr, nullptr);
  // Both arguments are null here and the report names the shape, which fixes the order of the two
  // checks.
  ExpectNull("tamrel::VectorXu64 const & is null");
  // One dimension of 60 holds as many elements as 5 x 4 x 3, so the element count gives no reason
  // to refuse this shape and the null type is what gets reported.
  VectorXu64 shape = vec({60});
  CSharp_Tamrel_ImageView_Reshape(image, &shape, nullptr);
  ExpectNull("Attempt to dereference null tamrel::DataType");
  // Neither refused call may have reached the image, so it still has its three dimensions.
  EXPECT_EQ(memory->shape(), vec({5, 4, 3}));

  // Two wordings appear from here on. SWIG words a null by-value argument as "Attempt to
  // dereference null", and a null reference as "const & is null"; the text therefore changes if a
  // parameter changes from one form to the other.
  CSharp_Tamrel_ImageView_Support(image, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageCapabilitySet");
  CSharp_Tamrel_ImageView_SetAxesInterpretation(image, nullptr);
  ExpectNull("Attempt to dereference null tamrel::ImageType const");
  CSharp_Tamrel_ImageView_SetSpatialOrigin(image, nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, nullptr);
  ExpectNull("tamrel::Vector3d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialDirections(image, nullptr);
  ExpectNull("tamrel::SpatialDirections const & is null");
  CSharp_Tamrel_ImageView_SetValueRange(image, nullptr);
  ExpectNull("tamrel::Vector2d const & is null");
  CSharp_Tamrel_ImageView_SetSpatialUnit(image, nullptr);
  ExpectNull("null string");
}

// ---- Description ------------------------------------------------------------------------------

TEST_F(ImageViewTest, ShapeTypeAndTextAreCopiesOfTheImagesOwn) {
  // This handle points straight at a VectorXu64, not at a shared pointer as the image handles do,
  // which is why a plain static_cast reaches the value below.
  void* shape = CSharp_Tamrel_ImageView_GetShape(image);
  ASSERT_NE(shape, nullptr);
  auto& copy = *static_cast<VectorXu64*>(shape);
  EXPECT_EQ(copy, vec({5, 4, 3}));
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(image), copy.size());
  // Writes 99 into the returned vector; a second GetShape must still give 5 in that place, which
  // it could not if the first call had exposed the image's own shape.
  copy[0] = 99;
  EXPECT_EQ(taken<VectorXu64>(CSharp_Tamrel_ImageView_GetShape(image), CSharp_Tamrel_delete_VectorXu64),
            vec({5, 4, 3}));
  // Freed last, because `copy` is a reference into this object.
  CSharp_Tamrel_delete_VectorXu64(shape);

  // The type also comes back as an object that the caller must free, here with the DataType delete
  // export.
  EXPECT_EQ(taken<DataType>(CSharp_Tamrel_ImageView_GetType(image), CSharp_Tamrel_delete_DataType).id(),
            uint64_t(DataTypeId::Uint16));
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_ToString(image)), memory->toString());
  ExpectNoReport();
}

// An image that passes every operation on to a source image, except its capabilities, which the
// test chooses and whose calls it counts; it raises from shape(), readRegion() and properties() on
// demand, and records where the binding asked it to read or write.
class FailingImage : public ImageView {
 public:
  // Shares the source, so writes passed on by this wrapper land in the same image that the test
  // still holds.
  explicit FailingImage(std::shared_ptr<ImageView> source) : source_(std::move(source)) {}
  // Off at first, so an image can be built and wrapped in a handle before a test makes it throw.
  bool failing = false;
  uint64_t mask = kRead | kWrite;
  // Mutable because capabilities() is const; the count lets a test prove that a call returned
  // without consulting the view.
  mutable int capabilityCalls = 0;
  const void* lastIndex = nullptr;  // the index or region object the call received
  // Both pointers are kept for comparing addresses and are not dereferenced here, so they may
  // outlast the objects they point to.
  const void* lastBuffer = nullptr;

  // Answers from the mask and not from the source, so a test can claim capabilities that the
  // wrapped image need not have.
  ImageCapabilitySet capabilities() const override {
    ++capabilityCalls;
    return ImageCapabilitySet(mask);
  }
  // Hands on the source's reference, which stays valid as long as the source keeps its shape
  // object.
  const VectorXu64& shape() const override {
    if (failing) throw tamrel::InvalidArgument("no shape today");
    return source_->shape();
  }
  DataType type() const override { return source_->type(); }
  std::shared_ptr<tamrel::ImageProperties> properties() const override {
    if (failing) throw tamrel::InvalidArgument("no properties today");
    return source_->properties();
  }
  std::shared_ptr<tamrel::MetadataNode> metadata() const override { return source_->metadata(); }
  // Does not look at `failing`; of the two ways of reading, readRegion() is the one that throws.
  void read(const VectorXu64& index, void* destination) override {
    note(&index, destination);
    source_->read(index, destination);
  }
  // Throws before anything is noted or read, so after a failure the destination still holds what
  // the caller put there.
  void readRegion(const RegionXu64& region, void* destination) override {
    if (failing) throw tamrel::InvalidArgument("no pixels today");
    note(&region, destination);
    source_->readRegion(region, destination);
  }
  void setProperties(std::shared_ptr<tamrel::ImageProperties> properties) override {
    source_->setProperties(std::move(properties));
  }
  void setMetadata(std::shared_ptr<tamrel::MetadataNode> metadata) override { source_->setMetadata(std::move(metadata)); }
  void write(const VectorXu64& index, const void* source) override {
    note(&index, source);
    source_->write(index, source);
  }
  void writeRegion(const RegionXu64& region, const void* source) override {
    note(&region, source);
    source_->writeRegion(region, source);
  }
  void reshape(const VectorXu64& shape, DataType type) override { source_->reshape(shape, type); }
  // Returns the address of its own byte instead of asking the source, so a test can tell this
  // object's pointer from the wrapped image's.
  void* rawBuffer() override { return &rawByte_; }

 private:
  // Takes untyped pointers so that one pair of fields serves single indices and regions alike;
  // each call overwrites what the one before it left.
  void note(const void* index, const void* buffer) {
    lastIndex = index;
    lastBuffer = buffer;
  }
  std::shared_ptr<ImageView> source_;
  uint8_t rawByte_ = 0;
};

// Indices, regions and buffers reach the image as the caller passed them, and the raw buffer is
// the image's own pointer.
TEST_F(ImageViewTest, ElementsAndRegionsCrossAsGiven) {
  auto recording = std::make_shared<FailingImage>(memory);
  void* handle = hold<ImageView>(recording);
  // Starts at (1, 1, 1) and spans 3 x 2 x 2 = 12 elements, hence the buffers of 12. It ends inside
  // the 5 x 4 x 3 image: 1+3=4, 1+2=3 and 1+2=3.
  RegionXu64 region(vec({1, 1, 1}), vec({3, 2, 2}));
  std::vector<uint16_t> source(12);
  // Fills in 100 to 111. The values differ from one another and from the zeros in `back`, so a
  // skipped or misplaced element shows in the comparison.
  std::iota(source.begin(), source.end(), uint16_t(100));
  CSharp_Tamrel_ImageView_WriteRegion(handle, &region, source.data());
  EXPECT_EQ(recording->lastIndex, &region);
  EXPECT_EQ(recording->lastBuffer, source.data());
  std::vector<uint16_t> back(12, 0);
  CSharp_Tamrel_ImageView_ReadRegion(handle, &region, back.data());
  // lastIndex already held this address after the write; it is lastBuffer, moving from source to
  // back, that shows the read arrived.
  EXPECT_EQ(recording->lastIndex, &region);
  EXPECT_EQ(recording->lastBuffer, back.data());
  EXPECT_EQ(back, source);

  // The last element of the 5 x 4 x 3 image, with the highest index in each dimension. It lies
  // outside the region written above, so the value read back comes from this single write.
  VectorXu64 corner = vec({4, 3, 2});
  const uint16_t one = 0xBEEF;
  CSharp_Tamrel_ImageView_Write(handle, &corner, &one);
  EXPECT_EQ(recording->lastIndex, &corner);
  EXPECT_EQ(recording->lastBuffer, &one);
  uint16_t element = 0;
  CSharp_Tamrel_ImageView_Read(handle, &corner, &element);
  EXPECT_EQ(recording->lastBuffer, &element);
  EXPECT_EQ(element, 0xBEEF);

  // The recorder's pointer differs from the source's, so this comparison also shows that the
  // handle leads to the outer object.
  EXPECT_EQ(CSharp_Tamrel_ImageView_RawBuffer(handle), recording->rawBuffer());
  EXPECT_EQ(CSharp_Tamrel_ImageView_RawBuffer(image), memory->rawBuffer());
  CSharp_Tamrel_delete_ImageView(handle);
  ExpectNoReport();
}

// A set counts as supported when each of its bits is in the view's mask, which starts here as read
// and write, 0x3.
TEST_F(ImageViewTest, SupportTestsEveryFlagAndSkipsTheViewForANullSet) {
  auto failing = std::make_shared<FailingImage>(memory);
  void* handle = hold<ImageView>(failing);
  struct Case {
    uint64_t mask;
    uint32_t expected;
  };
  // The empty set asks for nothing and so is supported. 0x7 fails on the 0x4 bit alone, and kRead
  // | kTiled = 0x11 fails although its read bit is present, so sharing one bit is not enough.
  const Case cases[] = {
      {0, 1}, {kRead, 1}, {kRead | kWrite, 1}, {kRead | kWrite | kReshape, 0}, {kTiled, 0}, {kRead | kTiled, 0},
  };
  for (const Case& c : cases) {
    ImageCapabilitySet set(c.mask);
    EXPECT_EQ(CSharp_Tamrel_ImageView_Support(handle, &set), c.expected) << c.mask;
  }
  // The mask becomes 0x8000000000000008. Its top bit would be lost if the value were cut to 32
  // bits anywhere on the way.
  failing->mask = kRawBuffer | (uint64_t(1) << 63);  // every bit of the set crosses
  void* caps = CSharp_Tamrel_ImageView_GetCapabilities(handle);
  EXPECT_EQ(CSharp_Tamrel_ImageCapabilitySet_Value(caps), failing->mask);
  CSharp_Tamrel_delete_ImageCapabilitySet(caps);

  // Taken after the calls above, which have already raised the counter; what matters is that the
  // number stays the same across the null call.
  const int calls = failing->capabilityCalls;
  EXPECT_EQ(CSharp_Tamrel_ImageView_Support(handle, nullptr), 0u);
  ExpectNull("Attempt to dereference null tamrel::ImageCapabilitySet");
  // An unchanged count shows that the null set was refused before the view was asked for its
  // capabilities.
  EXPECT_EQ(failing->capabilityCalls, calls);
  CSharp_Tamrel_delete_ImageView(handle);
}

// Makes the wrapped image throw the same exception type from three places and compares what the
// caller receives: the getters keep the type and text, while the region read replaces both.
TEST_F(ImageViewTest, LibraryErrorsKeepTheirMessageOnlyUnderTheStandardTranslation) {
  auto failing = std::make_shared<FailingImage>(memory);
  failing->failing = true;
  void* handle = hold<ImageView>(failing);

  // A failed call still has to return something: null where an object or text is expected, 0 where
  // a number is.
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetShape(handle), nullptr);
  ExpectInvalid("no shape today");
  // The text comes from shape(), which shows that the dimension count is worked out from the
  // shape.
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(handle), 0u);
  ExpectInvalid("no shape today");
  // Directions and unit are both read through properties(), so they fail with its message and not
  // with the one from shape().
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialDirections(handle), nullptr);
  ExpectInvalid("no properties today");
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetSpatialUnit(handle), nullptr);
  ExpectInvalid("no properties today");

  RegionXu64 region(vec({0, 0, 0}), vec({1, 1, 1}));
  uint16_t element = 7;
  CSharp_Tamrel_ImageView_ReadRegion(handle, &region, &element);
  // readRegion() threw InvalidArgument with "no pixels today", yet the caller gets an application
  // error with the fixed text: neither the kind nor the message comes across on this call.
  ExpectError(Error::Application, kFixed);
  // The 7 is still there because the image throws before it touches the destination.
  EXPECT_EQ(element, 7);
  CSharp_Tamrel_delete_ImageView(handle);
}

TEST_F(ImageViewTest, PropertyGettersAndSettersWorkThroughTheSharedProperties) {
  // Kept open until the end of the test, so the changes made through the image can be looked up
  // through this second holder as well.
  void* properties = CSharp_Tamrel_ImageView_GetProperties(image);
  ASSERT_NE(properties, nullptr);
  // Compares the shared pointers: the handle must hold the image's own properties object, as an
  // equal copy would miss later changes.
  EXPECT_EQ(held<tamrel::ImageProperties>(properties), memory->properties());

  tamrel::Vector3d origin;
  // Components 0 and 2 get different values, one of them negative, so an exchanged pair or a lost
  // sign would show.
  origin.setAt(0, 1.5);
  origin.setAt(2, -2);
  CSharp_Tamrel_ImageView_SetSpatialOrigin(image, &origin);
  tamrel::Vector3d spacing = tamrel::Vector3d::createUniform(0.25);
  CSharp_Tamrel_ImageView_SetSpatialSpacing(image, &spacing);
  CSharp_Tamrel_ImageView_SetSpatialUnit(image, "mm");
  // The column direction gets its 1 on axis 1 and the row direction on axis 0, so the two differ
  // and exchanging them would not go unnoticed.
  tamrel::Vector3d column, row;
  column.setAt(1, 1);
  row.setAt(0, 1);
  tamrel::SpatialDirections directions(column, row);
  CSharp_Tamrel_ImageView_SetSpatialDirections(image, &directions);
  CSharp_Tamrel_ImageView_SetBitDepth(image, 12);
  // Any number may be passed, but the getter answers yes or no: 2 goes in here and GetHasAlpha
  // returns 1 below.
  CSharp_Tamrel_ImageView_SetAlpha(image, 2);
  tamrel::Vector2d range;
  range.setAt(0, 10);
  range.setAt(1, 4000);
  CSharp_Tamrel_ImageView_SetValueRange(image, &range);
  CSharp_Tamrel_ImageView_SetImageInterpretation(image, int32_t(tamrel::ImageInterpretation::Label));
  // Names one axis for each of the image's three dimensions, in the order in which they are added.
  tamrel::ImageType axes(tamrel::ImageDimension::Row);
  axes.add(tamrel::ImageDimension::Column);
  axes.add(tamrel::ImageDimension::Sequence);
  CSharp_Tamrel_ImageView_SetAxesInterpretation(image, &axes);
  // One check covers all the setters above; it comes before the getters so that a complaint from a
  // setter is not blamed on one of them.
  ExpectNoReport();

  EXPECT_EQ(taken<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialOrigin(image), CSharp_Tamrel_delete_Vector3d),
            origin);
  EXPECT_EQ(taken<tamrel::Vector3d>(CSharp_Tamrel_ImageView_GetSpatialSpacing(image), CSharp_Tamrel_delete_Vector3d),
            spacing);
  EXPECT_EQ(Take(CSharp_Tamrel_ImageView_GetSpatialUnit(image)), "mm");
  EXPECT_EQ(taken<tamrel::SpatialDirections>(CSharp_Tamrel_ImageView_GetSpatialDirections(image),
                                            CSharp_Tamrel_delete_SpatialDirections),
            directions);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetBitDepth(image), 12u);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetHasAlpha(image), 1u);
  EXPECT_EQ(taken<tamrel::Vector2d>(CSharp_Tamrel_ImageView_GetValueRange(image), CSharp_Tamrel_delete_Vector2d),
            range);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetImageInterpretation(image), int32_t(tamrel::ImageInterpretation::Label));
  EXPECT_EQ(taken<tamrel::ImageType>(CSharp_Tamrel_ImageView_GetAxesInterpretation(image),
                                    CSharp_Tamrel_delete_ImageType),
            axes);
  // Every holder of the properties sees the changes.
  EXPECT_EQ(held<tamrel::ImageProperties>(properties)->calibration().unit(), "mm");
  // Zero takes the alpha flag away again, so the 1 read earlier did come from the value that was
  // set.
  CSharp_Tamrel_ImageView_SetAlpha(image, 0);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetHasAlpha(image), 0u);
  CSharp_Tamrel_delete_ImageProperties(properties);
  ExpectNoReport();
}

TEST_F(ImageViewTest, MetadataIsSharedAndANullHandleClearsIt) {
  // An image without metadata gives a null handle and no error, which is also how the cleared
  // state looks at the end.
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetMetadata(image), nullptr);
  auto node = std::make_shared<tamrel::MetadataNode>("scan", nullptr);
  void* nodeHandle = hold(node);
  CSharp_Tamrel_ImageView_SetMetadata(image, nodeHandle);
  // Frees the caller's handle before reading back; the image must have taken its own share of the
  // node by then.
  CSharp_Tamrel_delete_MetadataNode(nodeHandle);
  void* back = CSharp_Tamrel_ImageView_GetMetadata(image);
  ASSERT_NE(back, nullptr);
  // Compares pointers, so an equal copy of the node would not pass.
  EXPECT_EQ(held<tamrel::MetadataNode>(back), node);
  CSharp_Tamrel_delete_MetadataNode(back);
  CSharp_Tamrel_ImageView_SetMetadata(image, nullptr);
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetMetadata(image), nullptr);
  ExpectNoReport();
}

// ---- Provider and upcast ----------------------------------------------------------------------

TEST_F(ImageViewTest, ProviderTellsImagesAmongViewsAndSharesOwnership) {
  // The provider object is only made and freed; the type test and the cast below take nothing but
  // a view.
  void* provider = CSharp_Tamrel_new_ImageViewProvider();
  ASSERT_NE(provider, nullptr);
  CSharp_Tamrel_delete_ImageViewProvider(provider);
  CSharp_Tamrel_delete_ImageViewProvider(nullptr);

  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(nullptr), nullptr);
  // A handle may also point to a shared pointer that holds nothing. It must be treated like null:
  // answer 0 or null without looking into the view. It lives on the stack, so no delete export is
  // called for it.
  std::shared_ptr<tamrel::View> empty;
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(&empty), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(&empty), nullptr);
  // A bare View is a real object of neither image kind, so the cast has to look at the object's
  // type and not merely at whether there is one.
  void* plain = CSharp_Tamrel_new_View();
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(plain), 0u);
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_ToImage(plain), nullptr);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(plain), 0u);
  CSharp_Tamrel_delete_View(plain);

  EXPECT_EQ(CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(nullptr), nullptr);
  void* view = CSharp_Tamrel_ImageView_SWIGSmartPtrUpcast(image);
  ASSERT_NE(view, nullptr);
  // The expected address goes through static_cast because the handle must hold the View part of
  // the object, whose address may differ from that of the ImageView.
  EXPECT_EQ(held<tamrel::View>(view).get(), static_cast<tamrel::View*>(memory.get()));
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(view), 1u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(view), 0u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_ToLodImage(view), nullptr);
  void* again = CSharp_Tamrel_ImageViewProvider_ToImage(view);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(held<ImageView>(again), memory);
  // The fixture and several handles own the image at this point, so the test compares with a count
  // taken just before the delete instead of a fixed number.
  const long owners = memory.use_count();
  CSharp_Tamrel_delete_View(view);
  EXPECT_EQ(memory.use_count(), owners - 1);
  // The cast's handle outlives the argument's.
  EXPECT_EQ(CSharp_Tamrel_ImageView_GetDimensionCount(again), 3u);
  CSharp_Tamrel_delete_ImageView(again);
  ExpectNoReport();
}

// ---- Level-of-detail images -------------------------------------------------------------------

// A level-of-detail image whose level range cannot be read.
class BrokenLevels : public tamrel::LodImageView {
 public:
  // Throws the base error, while resolution() throws NotImplemented, so one object covers two
  // error codes: the first arrives as an application error, the second as an invalid operation.
  const tamrel::LevelRange& levelRange() const override { throw tamrel::Error("levels unreadable"); }
  std::shared_ptr<ImageView> resolution(uint64_t) const override { throw tamrel::NotImplemented("no levels"); }
};

// A level-of-detail image of three levels; it records the level it was asked for.
class Levels : public tamrel::LodImageView {
 public:
  // One small image answers for each level in range; the test recognises it by pointer.
  std::shared_ptr<ImageView> level = tamrel::ImageViewFactory::allocate(vec({3, 2}), DataType(DataTypeId::Uint8));
  mutable uint64_t asked = 0;
  const tamrel::LevelRange& levelRange() const override { return range_; }
  // Stores the index before checking it, so a test can see the exact number that arrived even when
  // the level is refused.
  std::shared_ptr<ImageView> resolution(uint64_t index) const override {
    asked = index;
    if (index > 2) throw tamrel::InvalidArgument("no level " + std::to_string(index));
    return level;
  }

 private:
  // Both ends count: the range runs from 0 to 2, which gives three levels and matches the `index >
  // 2` check above. The lambda is needed because the two ends are set by statements.
  tamrel::LevelRange range_ = [] {
    tamrel::LevelRange r;
    r.setAt(0, 0);
    r.setAt(1, 2);
    return r;
  }();
};

TEST_F(ImageViewTest, LevelOfDetailImagesHandOutTheirLevels) {
  auto lod = std::make_shared<Levels>();
  void* handle = hold<tamrel::LodImageView>(lod);

  void* range = CSharp_Tamrel_LodImageView_GetLevelRange(handle);
  ASSERT_NE(range, nullptr);
  EXPECT_NE(range, static_cast<const void*>(&lod->levelRange()));  // a copy
  EXPECT_EQ(*static_cast<tamrel::Vector2u64*>(range), lod->levelRange());
  // The level range crosses as a Vector2u64, so it is freed with that type's delete export.
  CSharp_Tamrel_delete_Vector2u64(range);
  void* level = CSharp_Tamrel_LodImageView_Resolution(handle, 1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(held<ImageView>(level), lod->level);
  CSharp_Tamrel_delete_ImageView(level);
  // The level passes at full width: cut to 32 bits it would be level 1.
  EXPECT_EQ(CSharp_Tamrel_LodImageView_Resolution(handle, (uint64_t(1) << 32) + 1), nullptr);
  EXPECT_EQ(lod->asked, (uint64_t(1) << 32) + 1);
  // 4294967297 is 2^32 + 1; the message is built from the index received, so it confirms the full
  // width a second time.
  ExpectInvalid("no level 4294967297");
  EXPECT_EQ(Take(CSharp_Tamrel_LodImageView_ToString(handle)), lod->toString());

  void* provider = CSharp_Tamrel_new_LodImageViewProvider();
  CSharp_Tamrel_delete_LodImageViewProvider(provider);
  EXPECT_EQ(CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(nullptr), nullptr);
  void* view = CSharp_Tamrel_LodImageView_SWIGSmartPtrUpcast(handle);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(nullptr), 0u);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_ToLodImage(nullptr), nullptr);
  EXPECT_EQ(CSharp_Tamrel_LodImageViewProvider_IsLodImage(view), 1u);
  // A level-of-detail image is a view but not an ImageView, so the plain image provider must turn
  // it down.
  EXPECT_EQ(CSharp_Tamrel_ImageViewProvider_IsImage(view), 0u);
  void* cast = CSharp_Tamrel_LodImageViewProvider_ToLodImage(view);
  CSharp_Tamrel_delete_View(view);
  // Together with the line above, this drops both earlier handles, so `cast` has to carry its own
  // share of the object to be usable below.
  CSharp_Tamrel_delete_LodImageView(handle);
  ASSERT_NE(cast, nullptr);
  EXPECT_EQ(held<tamrel::LodImageView>(cast), lod);
  CSharp_Tamrel_delete_LodImageView(cast);
  CSharp_Tamrel_delete_LodImageView(nullptr);
  ExpectNoReport();

  // Only the handle keeps this object alive, as the test holds no pointer of its own.
  void* broken = hold<tamrel::LodImageView>(std::make_shared<BrokenLevels>());
  EXPECT_EQ(CSharp_Tamrel_LodImageView_GetLevelRange(broken), nullptr);
  ExpectError(Error::Application, "levels unreadable");
  EXPECT_EQ(CSharp_Tamrel_LodImageView_Resolution(broken, 0), nullptr);
  ExpectError(Error::InvalidOperation, "no levels");
  CSharp_Tamrel_delete_LodImageView(broken);
}

}  // namespace
