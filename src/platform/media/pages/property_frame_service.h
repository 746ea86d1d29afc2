#pragma once
// How OleCreatePropertyFrame finds the presenter of the media environment:
// the class registry makes a service object that hands it out.

#include <memory>

#include "platform/media/core/com_object.h"
#include "platform/media/property_frame_presenter.h"

struct IPropertyFrameService : IUnknown {
  virtual PropertyFramePresenter& Presenter() = 0;

 protected:
  ~IPropertyFrameService() = default;
};
inline constexpr IID IID_IPropertyFrameService{0x3f1d2a90, 0x6c4e, 0x4b8a, {0x9d, 0x12, 0x7e, 0x05, 0xa1, 0xc3, 0x41, 0x05}};
VEXMIRA_DECLARE_IID(IPropertyFrameService, IID_IPropertyFrameService);

namespace vexmira::media {

class PropertyFrameService final : public ComObject<IPropertyFrameService> {
 public:
  explicit PropertyFrameService(std::shared_ptr<PropertyFramePresenter> presenter)
      : m_presenter(std::move(presenter)) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    return AnswerInterface<IPropertyFrameService>(this, iid, object);
  }
  PropertyFramePresenter& Presenter() override { return *m_presenter; }

 private:
  std::shared_ptr<PropertyFramePresenter> m_presenter;
};

}  // namespace vexmira::media
