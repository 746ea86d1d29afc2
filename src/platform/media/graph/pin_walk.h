#pragma once
// Walking any filter's pins through the public interfaces only, so that
// filters from elsewhere take part in building and searching like ours.

#include <optional>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/media/core/media_type_value.h"
#include "platform/media/filter_interfaces.h"

namespace vexmira::media {

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter);
std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction);
PIN_DIRECTION DirectionOf(IPin* pin);
ComPtr<IPin> PeerOf(IPin* pin);
ComPtr<IBaseFilter> FilterOf(IPin* pin);
std::optional<GUID> CategoryOf(IPin* pin);
// The types the pin offers, or its connection's type when connected.
std::vector<MediaType> TypesOf(IPin* pin);
// True when the pin carries (or offers) major type `major`.
bool CarriesMajorType(IPin* pin, const GUID& major);
// The identity of a COM object, for comparing two interface pointers.
IUnknown* IdentityOf(IUnknown* object);

}  // namespace vexmira::media
