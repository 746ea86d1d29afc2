/*
 * Helpers that read a filter graph through the standard pin interfaces. PinsOf lists a filter's
 * pins, optionally only those of one direction. The other functions read one pin's direction,
 * peer, owning filter, category and media types. IdentityOf gives the pointer to compare when two
 * interface pointers might name one object.
 */
#include "platform/media/graph/pin_walk.h"

#include "platform/media/pin_category.h"

namespace vexmira::media {

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter) {
  std::vector<ComPtr<IPin>> pins;
  ComPtr<IEnumPins> enumerator;
  // A null filter, a failed EnumPins or a null enumerator all give an empty list, not an error.
  if (filter == nullptr || FAILED(filter->EnumPins(enumerator.ReleaseAndGetAddressOf())) || !enumerator) return pins;
  IPin* pin = nullptr;
  while (enumerator->Next(1, &pin, nullptr) == S_OK) pins.push_back(ComPtr<IPin>::Adopt(pin));
  return pins;
}

std::vector<ComPtr<IPin>> PinsOf(IBaseFilter* filter, PIN_DIRECTION direction) {
  std::vector<ComPtr<IPin>> matching;
  for (auto& pin : PinsOf(filter)) {
    // Matching pins are moved out of the temporary full list, so no extra reference is taken.
    if (DirectionOf(pin.Get()) == direction) matching.push_back(std::move(pin));
  }
  return matching;
}

PIN_DIRECTION DirectionOf(IPin* pin) {
  // QueryDirection's result is ignored, so a pin that fails it counts as an input.
  PIN_DIRECTION direction = PINDIR_INPUT;
  pin->QueryDirection(&direction);
  return direction;
}

ComPtr<IPin> PeerOf(IPin* pin) {
  IPin* peer = nullptr;
  // Any failure, such as a pin that is not connected, gives a null pointer.
  if (FAILED(pin->ConnectedTo(&peer))) return nullptr;
  return ComPtr<IPin>::Adopt(peer);
}

ComPtr<IBaseFilter> FilterOf(IPin* pin) {
  PIN_INFO info{};
  if (FAILED(pin->QueryPinInfo(&info))) return nullptr;
  // QueryPinInfo returns the owning filter with a reference, which Adopt keeps.
  return ComPtr<IBaseFilter>::Adopt(info.pFilter);
}

std::optional<GUID> CategoryOf(IPin* pin) {
  ComPtr<IKsPropertySet> properties;
  if (FAILED(pin->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(properties.ReleaseAndGetAddressOf())))) {
    return std::nullopt;
  }
  GUID category = GUID_NULL;
  DWORD returned = 0;
  if (FAILED(properties->Get(AMPROPSETID_Pin, AMPROPERTY_PIN_CATEGORY, nullptr, 0, &category, sizeof(category),
                             &returned))) {
    return std::nullopt;
  }
  return category;
}

std::vector<MediaType> TypesOf(IPin* pin) {
  std::vector<MediaType> types;
  AM_MEDIA_TYPE connected{};
  // A connected pin reports only its connection type. The offered types are listed only when this
  // call fails, as it does for an unconnected pin.
  if (SUCCEEDED(pin->ConnectionMediaType(&connected))) {
    types.emplace_back(connected);
    // FreeMediaType releases the format block the call allocated inside the stack struct.
    // DeleteMediaType below also frees the heap struct that Next returned.
    FreeMediaType(connected);
    return types;
  }
  ComPtr<IEnumMediaTypes> enumerator;
  if (FAILED(pin->EnumMediaTypes(enumerator.ReleaseAndGetAddressOf())) || !enumerator) return types;
  AM_MEDIA_TYPE* type = nullptr;
  while (enumerator->Next(1, &type, nullptr) == S_OK) {
    types.emplace_back(*type);
    DeleteMediaType(type);
  }
  return types;
}

bool CarriesMajorType(IPin* pin, const GUID& major) {
  for (const auto& type : TypesOf(pin)) {
    if (type.Major() == major) return true;
  }
  return false;
}

IUnknown* IdentityOf(IUnknown* object) {
  if (object == nullptr) return nullptr;
  IUnknown* identity = nullptr;
  // QueryInterface for IUnknown answers with one pointer per object, whichever interface it is
  // asked through. If it fails, the object's own pointer stands in.
  if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)))) return object;
  identity->Release();  // only compared, never used
  return identity;
}

}  // namespace vexmira::media
