#pragma once
// The virtual camera "VexmiraBeta" as the media layer reaches it: a
// counted IKsObject whose handle is the camera device. The filter that
// stands for "VexmiraBeta" answers QueryInterface(IID_IKsObject) with it.
//
// Like a real driver, one device serves every graph of the process: create
// it once and hand the same object to every filter, so that a named pipe or
// a loopback device stays open across graphs.

#include "platform/com/com_ptr.h"
#include "platform/devices/vcam/virtual_camera_config.h"
#include "platform/media/ks/iks_object.h"

// Null for VirtualCameraConfig::Kind::None. Nothing is opened before the
// first format block arrives.
ComPtr<IKsObject> CreateVirtualCameraKsObject(const VirtualCameraConfig& config);

// The same from VEXMIRA_VCAM. A value it cannot read gives a null object and
// one line on standard error naming the value and the choices.
ComPtr<IKsObject> CreateVirtualCameraKsObjectFromEnvironment();
