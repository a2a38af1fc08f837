// The wrapped classes whose null-check messages the runtime spells: one line per class with its
// type text and its handle kind. A call site says tw::cref<VectorXu64>(handle); it gives the
// text itself only where the message spells the type another way (a template form, a member
// type of another class).
#pragma once

#include <tamrel/AccessFactory.h>
#include <tamrel/Array.h>
#include <tamrel/DataType.h>
#include <tamrel/ImageProperties.h>
#include <tamrel/ImageType.h>
#include <tamrel/Metadata.h>
#include <tamrel/Region.h>
#include <tamrel/Vector.h>
#include <tamrel/Version.h>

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

}  // namespace tw
