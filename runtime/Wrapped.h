// The wrapped classes: one line per class with the type text of its null-check messages and its
// handle kind, which says how tw::self, tw::cref and tw::ref read its handles. A call site says
// tw::cref<VectorXu64>(handle); it gives a text of its own (a TW_TEXT) only where the message
// spells the type another way (a template form, a member type of another class). A class
// without an entry is a value class.
#pragma once

#include <tamrel/Access.h>
#include <tamrel/AccessFactory.h>
#include <tamrel/Array.h>
#include <tamrel/DataFrameView.h>
#include <tamrel/DataType.h>
#include <tamrel/FlagSet.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/ImageView.h>
#include <tamrel/Metadata.h>
#include <tamrel/MultiImageView.h>
#include <tamrel/Region.h>
#include <tamrel/TensorView.h>
#include <tamrel/Variant.h>
#include <tamrel/Vector.h>
#include <tamrel/Version.h>
#include <tamrel/View.h>
#include <tamrel/ViewTools.h>

#include "Runtime.h"

namespace tw {

TW_WRAPPED(tamrel::DataType, Value, "tamrel::DataType")
TW_WRAPPED(tamrel::LookUpTable, Value, "tamrel::LookUpTable")
TW_WRAPPED(tamrel::Indexer, Value, "tamrel::Indexer")
TW_WRAPPED(tamrel::ImageType, Value, "tamrel::ImageType")
TW_WRAPPED(tamrel::SpatialDirections, Value, "tamrel::SpatialDirections")
TW_WRAPPED(tamrel::SpatialCalibrationProperty, Value, "tamrel::SpatialCalibrationProperty")
TW_WRAPPED(tamrel::ImageInfoProperty, Value, "tamrel::ImageInfoProperty")
TW_WRAPPED(tamrel::ImageProperties, Shared, "tamrel::ImageProperties")
TW_WRAPPED(tamrel::MetadataNode, Shared, "tamrel::MetadataNode")
TW_WRAPPED(tamrel::MetadataNodeIterator, Value, "tamrel::MetadataNodeIterator")
TW_WRAPPED(tamrel::HTTPHeaders, Value, "tamrel::HTTPHeaders")
TW_WRAPPED(tamrel::HTTPHeaders::Entry, Value, "tamrel::HTTPHeaders::Entry")
TW_WRAPPED(tamrel::Uri, Value, "tamrel::Uri")
TW_WRAPPED(tamrel::VersionInfo, Value, "tamrel::VersionInfo")
TW_WRAPPED(tamrel::RegionXu64, Value, "tamrel::RegionXu64")
TW_WRAPPED(tamrel::VectorXu64, Value, "tamrel::VectorXu64")
TW_WRAPPED(tamrel::Vector2u64, Value, "tamrel::Vector2u64")
TW_WRAPPED(tamrel::Vector2d, Value, "tamrel::Vector2d")
TW_WRAPPED(tamrel::Vector3d, Value, "tamrel::Vector3d")
// The capability sets as their owners' exports spell them (the sets' own exports spell the
// template form).
TW_WRAPPED(tamrel::StreamAccessCapabilitySet, Value, "tamrel::StreamAccessCapabilitySet")
TW_WRAPPED(tamrel::RandomAccessCapabilitySet, Value, "tamrel::RandomAccessCapabilitySet")
TW_WRAPPED(tamrel::ParallelAccessCapabilitySet, Value, "tamrel::ParallelAccessCapabilitySet")
TW_WRAPPED(tamrel::ImageCapabilitySet, Value, "tamrel::ImageCapabilitySet")
TW_WRAPPED(tamrel::MultiImageCapabilitySet, Value, "tamrel::MultiImageCapabilitySet")
TW_WRAPPED(tamrel::TensorCapabilitySet, Value, "tamrel::TensorCapabilitySet")

// The shared classes: every handle of theirs is a holder of a shared pointer, so that
// tw::self<ImageView>(h) reads the object the holder points to.
TW_WRAPPED(tamrel::DataStorage, Shared, "tamrel::DataStorage")
TW_WRAPPED(tamrel::DataAccess, Shared, "tamrel::DataAccess")
TW_WRAPPED(tamrel::StreamAccess, Shared, "tamrel::StreamAccess")
TW_WRAPPED(tamrel::RandomAccess, Shared, "tamrel::RandomAccess")
TW_WRAPPED(tamrel::View, Shared, "tamrel::View")
TW_WRAPPED(tamrel::Extension, Shared, "tamrel::Extension")
TW_WRAPPED(tamrel::ImageView, Shared, "tamrel::ImageView")
TW_WRAPPED(tamrel::LodImageView, Shared, "tamrel::LodImageView")
TW_WRAPPED(tamrel::MultiImageView, Shared, "tamrel::MultiImageView")
TW_WRAPPED(tamrel::TensorView, Shared, "tamrel::TensorView")
TW_WRAPPED(tamrel::DataFrameView, Shared, "tamrel::DataFrameView")
TW_WRAPPED(tamrel::TilingInfoExtension, Shared, "tamrel::TilingInfoExtension")
TW_WRAPPED(tamrel::ParallelAccessExtension, Shared, "tamrel::ParallelAccessExtension")
TW_WRAPPED(tamrel::ViewOriginExtension, Shared, "tamrel::ViewOriginExtension")
TW_WRAPPED(tamrel::ColumnUnitExtension, Shared, "tamrel::ColumnUnitExtension")
TW_WRAPPED(tamrel::ColumnRenamingExtension, Shared, "tamrel::ColumnRenamingExtension")
TW_WRAPPED(tamrel::LutExtension, Shared, "tamrel::LutExtension")
TW_WRAPPED(tamrel::VariantDataValue, Shared, "tamrel::VariantDataValue")
TW_WRAPPED(tamrel::Writer, Shared, "tamrel::Writer")

}  // namespace tw
