#pragma once
// Splits one stream into a capture and a preview branch: what the
// capture-graph builder puts behind a device that has no preview pin of its
// own. Both outputs carry the input's type; each sample goes to the capture
// branch first, then to the preview branch.

#include "platform/media/core/filter_base.h"
#include "platform/media/pin_category.h"

namespace vexmira::media {

class SmartTee;

class TeeInputPin final : public InputPin {
 public:
  explicit TeeInputPin(SmartTee& owner);
  HRESULT CheckMediaType(const MediaType& type) override;

 protected:
  HRESULT OnReceive(IMediaSample* sample) override;
  HRESULT OnEndOfStream() override;
  void OnBeginFlush() override;
  void OnEndFlush() override;

 private:
  SmartTee& m_owner;
};

class TeeOutputPin final : public OutputPin, public IKsPropertySet {
 public:
  TeeOutputPin(SmartTee& owner, std::u16string name, const GUID& category);
  HRESULT QueryInterface(REFIID iid, void** object) override { return OutputPin::QueryInterface(iid, object); }
  ULONG AddRef() override { return OutputPin::AddRef(); }
  ULONG Release() override { return OutputPin::Release(); }

  std::vector<MediaType> ProposedTypes() override;
  HRESULT CheckMediaType(const MediaType& type) override;

  HRESULT Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_PROP_ID_UNSUPPORTED; }
  HRESULT Get(REFGUID propertySet, DWORD id, void* instance, DWORD instanceLength, void* data, DWORD dataLength,
              DWORD* returned) override;
  HRESULT QuerySupported(REFGUID propertySet, DWORD id, DWORD* support) override;

 protected:
  HRESULT QueryPinInterface(REFIID iid, void** object) override;

 private:
  SmartTee& m_owner;
  GUID m_category;
};

class SmartTee final : public FilterBase {
 public:
  SmartTee();
  int PinCount() override { return 3; }
  Pin* PinAt(int index) override;

  TeeInputPin& Input() { return m_input; }
  TeeOutputPin& CaptureOutput() { return m_capture; }
  TeeOutputPin& PreviewOutput() { return m_preview; }

 private:
  TeeInputPin m_input;
  TeeOutputPin m_capture;
  TeeOutputPin m_preview;
};

// Answers the pin category property for a pin of `category`, and whether
// the property is supported.
HRESULT AnswerPinCategory(const GUID& category, REFGUID propertySet, DWORD id, void* data, DWORD dataLength,
                          DWORD* returned);
HRESULT AnswerPinCategorySupport(REFGUID propertySet, DWORD id, DWORD* support);

}  // namespace vexmira::media
