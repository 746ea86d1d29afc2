#pragma once
// A device name that another program sends in a WM_COPYDATA block.

#include <string>

#include "platform/ui/window_messages.h"

// The name in the block: its bytes up to the first NUL, never past cbData
// (a block without a NUL gives all of its bytes). Empty for a block without data.
std::string DeviceNameFromCopyData(const COPYDATASTRUCT& block);
