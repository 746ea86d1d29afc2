#pragma once
// The virtual camera "VexmiraBeta" as the media layer reaches it: a
// counted IKsObject whose handle is the camera device. The filter that
// stands for "VexmiraBeta" answers QueryInterface(IID_IKsObject) with it.
//
// Like a real driver, one device serves every graph of the process: create
// it once and hand the same object to every filter, so that a named pipe,
// a loopback device or the PipeWire node stays open across graphs.

#include <optional>
#include <string>

#include "platform/com/com_ptr.h"
#include "platform/devices/vcam/virtual_camera_config.h"
#include "platform/ks/iks_object.h"

// Null when the config has no destination. Nothing is opened before the
// first format block arrives, except the connection to a PipeWire daemon
// (`pipewire`, or `auto` when one answers). An explicit `pipewire` whose
// daemon does not answer is reported on standard error and left out.
ComPtr<IKsObject> CreateVirtualCameraKsObject(const VirtualCameraConfig& config);

struct VirtualCameraSetup {
  ComPtr<IKsObject> object;           // null: no virtual camera
  std::optional<std::string> entry;   // see VirtualCameraEntryFor
};

// The camera from VEXMIRA_VCAM, and the device entry the program finds it
// by. A value it cannot read gives no camera and one line on standard error
// naming the value and the choices.
VirtualCameraSetup CreateVirtualCameraFromEnvironment();

// The object alone, from VEXMIRA_VCAM.
ComPtr<IKsObject> CreateVirtualCameraKsObjectFromEnvironment();
