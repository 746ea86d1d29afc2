#pragma once
// The media environment the configuration of the machine asks for:
//   VEXMIRA_DEVICES  a JSON file of synthetic devices (see
//                    platform/devices/synthetic/README.md), listed before the
//                    real ones, or instead of them when the file says so;
//   VEXMIRA_VCAM     where the virtual camera "VexmiraBeta" sends its frames
//                    (see platform/devices/vcam/virtual_camera_config.h);
//   VEXMIRA_AUDIO    pulse (the default: the sound server's sources and its
//                    default output) or none.
// Real video devices are the V4L2 cameras. A configuration that can't be
// read is reported with one line on standard error and left out.
//
// The window layer then fills in the environment's window hooks (video
// window host, event poster, property frame presenter) before registering.

#include "platform/media/media_classes.h"

inline constexpr const char* kSyntheticDevicesVariable = "VEXMIRA_DEVICES";

MediaEnvironment MediaEnvironmentFromConfiguration();
