#pragma once
// A pin joined to another for good by the hardware it stands for: the
// analog video input of a capture filter and the decoder output of its
// crossbar. The link is not counted (the capture filter owns its crossbar)
// and is cut when the capture filter goes; nothing flows through it, it
// only lets a search walk upstream from the capture filter to the crossbar.

#include "platform/media/core/pin.h"

namespace vexmira::media {

class FixedLinkPin final : public Pin {
 public:
  FixedLinkPin(FilterBase& filter, PIN_DIRECTION direction, std::u16string name, const GUID& major);

  void Link(IPin* other) { m_link = other; }

  HRESULT Connect(IPin*, const AM_MEDIA_TYPE*) override { return VFW_E_ALREADY_CONNECTED; }
  HRESULT ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return VFW_E_ALREADY_CONNECTED; }
  HRESULT Disconnect() override { return S_FALSE; }
  HRESULT ConnectedTo(IPin** pin) override;
  HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  HRESULT EndOfStream() override { return S_OK; }
  HRESULT BeginFlush() override { return S_OK; }
  HRESULT EndFlush() override { return S_OK; }
  std::vector<MediaType> ProposedTypes() override { return {m_linkType}; }
  HRESULT CheckMediaType(const MediaType& type) override;

 private:
  IPin* m_link = nullptr;
  MediaType m_linkType;
};

}  // namespace vexmira::media
