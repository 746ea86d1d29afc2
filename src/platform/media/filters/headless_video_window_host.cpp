/*
 * Supplies a VideoWindowHost that shows nothing. Every window call succeeds without effect,
 * arriving frames are ignored, and the frame store passed to the factory is not kept.
 */
#include "platform/media/video_window_host.h"

namespace {

class HeadlessVideoWindowHost final : public VideoWindowHost {
 public:
  HRESULT Apply(const VideoWindowState&, VideoWindowChange) override { return S_OK; }
  HRESULT BringToForeground(bool) override { return S_OK; }
  HRESULT OwnerMessage(OAHWND, LONG, LONG_PTR, LONG_PTR) override { return S_OK; }
  void FrameArrived() override {}
};

}  // namespace

std::unique_ptr<VideoWindowHost> MakeHeadlessVideoWindowHost(std::shared_ptr<VideoFrameStore>) {
  return std::make_unique<HeadlessVideoWindowHost>();
}
