/*
 * Builds the virtual camera object from a config. MakePlan connects to PipeWire only when auto or
 * pipewire is asked for, and looks for the labelled loopback node only for auto. It then resolves
 * the list against what answered. CreateFromPlan makes one sink for each resolved destination and
 * hands them all to a single VirtualCameraDevice. The PipeWire connection made while checking
 * becomes that sink and is not opened again.
 */
#include "platform/devices/vcam/virtual_camera.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/devices/vcam/pipewire_camera_sink.h"
#include "platform/devices/vcam/record_stream_sink.h"
#include "platform/devices/vcam/v4l2_loopback_sink.h"
#include "platform/devices/vcam/virtual_camera_device.h"
#include "platform/devices/vcam/y4m_stream_sink.h"
#include "platform/ks/ks_object.h"

namespace {

using Kind = VirtualCameraDestination::Kind;

bool Wants(const VirtualCameraConfig& config, Kind kind) {
  for (const auto& destination : config.destinations) {
    if (destination.kind == kind) return true;
  }
  return false;
}

struct Plan {
  std::vector<VirtualCameraDestination> destinations;
  PresentDestinations present;
  std::unique_ptr<PipeWireCameraSink> pipeWire;  // connected while finding out whether a daemon answers
};

Plan MakePlan(const VirtualCameraConfig& config) {
  Plan plan;
  const bool automatic = Wants(config, Kind::Auto);
  if (automatic || Wants(config, Kind::PipeWire)) {
    std::string error;
    plan.pipeWire = PipeWireCameraSink::Connect({}, &error);
    // Whether the daemon answered decides whether auto adds a PipeWire destination.
    plan.present.pipeWire = plan.pipeWire != nullptr;
    // Only an explicit pipewire is reported; with auto alone a daemon that does not answer goes
    // unmentioned.
    if (!plan.pipeWire && Wants(config, Kind::PipeWire)) {
      std::fprintf(stderr, "vexmira: %s: pipewire: %s; the PipeWire camera is left out\n", kVirtualCameraVariable,
                   error.c_str());
    }
  }
  if (automatic) {
    plan.present.labelledLoopback = V4l2LoopbackSink::LabelledOutputPresent(*SystemV4l2Nodes(), kVirtualCameraLabel);
  }
  plan.destinations = ResolveDestinations(config, plan.present);
  // Drops an explicit pipewire whose daemon did not answer, so SinkFor never hands out an empty
  // connection for it.
  if (!plan.pipeWire) {
    std::erase_if(plan.destinations, [](const auto& destination) { return destination.kind == Kind::PipeWire; });
  }
  return plan;
}

std::unique_ptr<FrameSink> SinkFor(const VirtualCameraDestination& destination, Plan& plan) {
  switch (destination.kind) {
    case Kind::V4l2: return std::make_unique<V4l2LoopbackSink>(SystemV4l2Nodes(), destination.path, kVirtualCameraLabel);
    // The connection made in MakePlan becomes the sink itself, leaving plan.pipeWire null.
    case Kind::PipeWire: return std::move(plan.pipeWire);
    case Kind::Y4mStream: return std::make_unique<Y4mStreamSink>(destination.path);
    case Kind::RecordStream: return std::make_unique<RecordStreamSink>(destination.path);
    case Kind::None:
    case Kind::Auto: break;
  }
  // None and Auto have no sink of their own; CreateFromPlan skips a null sink.
  return nullptr;
}

ComPtr<IKsObject> CreateFromPlan(Plan& plan) {
  std::vector<std::unique_ptr<FrameSink>> sinks;
  for (const auto& destination : plan.destinations) {
    if (auto sink = SinkFor(destination, plan)) sinks.push_back(std::move(sink));
  }
  return CreateKsObject(std::make_unique<VirtualCameraDevice>(std::move(sinks)));
}

}  // namespace

ComPtr<IKsObject> CreateVirtualCameraKsObject(const VirtualCameraConfig& config) {
  if (config.None()) return nullptr;
  Plan plan = MakePlan(config);
  return CreateFromPlan(plan);
}

VirtualCameraSetup CreateVirtualCameraFromEnvironment() {
  const VirtualCameraConfigResult result = VirtualCameraConfigFromEnvironment();
  // A value that cannot be parsed gives one line on standard error and a setup with neither object
  // nor entry.
  if (!result.config) {
    std::fprintf(stderr, "vexmira: %s\n", result.error.c_str());
    return {};
  }
  if (result.config->None()) return {};
  Plan plan = MakePlan(*result.config);
  VirtualCameraSetup setup;
  // The entry depends only on the resolved destinations and what was present, which CreateFromPlan
  // does not change.
  setup.entry = VirtualCameraEntryFor(plan.destinations, plan.present);
  setup.object = CreateFromPlan(plan);
  return setup;
}

ComPtr<IKsObject> CreateVirtualCameraKsObjectFromEnvironment() { return CreateVirtualCameraFromEnvironment().object; }
