/*
 * Copies a device name out of a WM_COPYDATA block, searching for the NUL only within cbData bytes.
 */
#include "app/outside_request.h"

#include <cstring>

std::string DeviceNameFromCopyData(const COPYDATASTRUCT& block) {
  if (block.lpData == nullptr || block.cbData == 0) return {};
  const char* bytes = static_cast<const char*>(block.lpData);
  const void* nul = std::memchr(bytes, '\0', block.cbData);
  // E.g. the five bytes "Cam", NUL, "x" give length 3.
  const std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - bytes) : block.cbData;
  return std::string(bytes, length);
}
