#include "platform/devices/vcam/virtual_camera.h"

#include <cstdio>
#include <memory>

#include "platform/devices/vcam/record_stream_sink.h"
#include "platform/devices/vcam/v4l2_loopback_sink.h"
#include "platform/devices/vcam/virtual_camera_device.h"
#include "platform/devices/vcam/y4m_stream_sink.h"
#include "platform/media/ks/ks_object.h"

namespace {

std::unique_ptr<FrameSink> SinkFor(const VirtualCameraConfig& config) {
  using Kind = VirtualCameraConfig::Kind;
  switch (config.kind) {
    case Kind::Auto: return std::make_unique<V4l2LoopbackSink>(SystemV4l2Nodes(), std::string(), kVirtualCameraLabel);
    case Kind::V4l2: return std::make_unique<V4l2LoopbackSink>(SystemV4l2Nodes(), config.path, kVirtualCameraLabel);
    case Kind::Y4mStream: return std::make_unique<Y4mStreamSink>(config.path);
    case Kind::RecordStream: return std::make_unique<RecordStreamSink>(config.path);
    case Kind::None: break;
  }
  return nullptr;
}

}  // namespace

ComPtr<IKsObject> CreateVirtualCameraKsObject(const VirtualCameraConfig& config) {
  if (config.kind == VirtualCameraConfig::Kind::None) return nullptr;
  return CreateKsObject(std::make_unique<VirtualCameraDevice>(SinkFor(config)));
}

ComPtr<IKsObject> CreateVirtualCameraKsObjectFromEnvironment() {
  const VirtualCameraConfigResult result = VirtualCameraConfigFromEnvironment();
  if (!result.config) {
    std::fprintf(stderr, "vexmira: %s\n", result.error.c_str());
    return nullptr;
  }
  return CreateVirtualCameraKsObject(*result.config);
}
