/*
 * Implements a pin whose peer is set by Link and never negotiated. Connect and Disconnect refuse
 * to change it, ConnectedTo and ConnectionMediaType report the link, and the media type names only
 * the major type given at construction.
 */
#include "platform/media/filters/fixed_link_pin.h"

namespace vexmira::media {

// The analog link carries no samples; its type only names the stream.
FixedLinkPin::FixedLinkPin(FilterBase& filter, PIN_DIRECTION direction, std::u16string name, const GUID& major)
    : Pin(filter, direction, std::move(name)) {
  m_linkType.SetMajor(major);
  m_linkType.SetSubtype(GUID_NULL);
}

HRESULT FixedLinkPin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  *pin = m_link;
  if (m_link == nullptr) return VFW_E_NOT_CONNECTED;
  // The caller receives its own reference, even though the link itself holds none.
  m_link->AddRef();
  return S_OK;
}

HRESULT FixedLinkPin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  if (type == nullptr) return E_POINTER;
  if (m_link == nullptr) return VFW_E_NOT_CONNECTED;
  return m_linkType.CopyTo(type);
}

HRESULT FixedLinkPin::CheckMediaType(const MediaType& type) {
  // Any type with the link's major type passes, whatever its subtype.
  return type.Major() == m_linkType.Major() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

}  // namespace vexmira::media
