// Any bytes as a synthetic devices file: the reader either accepts them or
// names a fault, and never crashes, hangs or reads out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/devices/synthetic/synthetic_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vexmira::devices::SyntheticConfig config;
  std::string error;
  const HRESULT hr = vexmira::devices::ParseSyntheticConfig(text, "/fuzz", &config, &error);
  if (FAILED(hr) && error.empty()) __builtin_trap();  // every refusal says why
  return 0;
}
