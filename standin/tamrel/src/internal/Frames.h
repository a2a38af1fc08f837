// The library's own multi-image lists, data frames and tensors, held in memory. The view
// factories make them through these functions; nothing outside the library sees the classes.
//
// Each view carries a ViewOriginExtension made from origin.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/TensorView.h>
#include <tamrel/Vector.h>
#include <tamrel/View.h>

#include "Images.h"

namespace tamrel {

class ImageView;
class MetadataNode;

namespace internal {

// An editable list of the given frames (an empty frame: InvalidArgument), with the given
// metadata (may be empty). Capabilities Read and Edit.
std::shared_ptr<MultiImageView> makeMultiImage(std::vector<std::shared_ptr<ImageView>> frames = {},
                                                          std::shared_ptr<MetadataNode> metadata = {},
                                                          const Origin& origin = {});

// A data frame of no columns and no rows. Capabilities Read, Write and Reshape; it carries a
// column-unit and a column-renaming extension over its own column table.
std::shared_ptr<DataFrameView> makeDataFrame(const Origin& origin = {});
// The same, reshaped as DataFrameView::reshape(shape, names, types) does: shape[0] columns of
// shape[1] rows of zeros or empty strings. Reads shape[0] names and types.
std::shared_ptr<DataFrameView> makeDataFrame(const Vector2u64& shape, const std::string* names,
                                                        const DataType* types,
                                                        const Origin& origin = {});

// A zeroed tensor of the given shape (at least one axis; extents may be 0) and numeric type.
// Capabilities Read, Write and Reshape. An empty shape: InvalidArgument; a type that is not
// numeric: NotImplemented; more bytes than the allocation cap: Error.
std::shared_ptr<TensorView> makeTensor(const VectorXu64& shape, DataType type,
                                                  const Origin& origin = {});

}  // namespace internal
}  // namespace tamrel
