#pragma once
// Reads a still picture (PNG, JPEG, BMP, GIF, anything FFmpeg decodes) into
// RGB24 pixels, rows from the top, no padding, and scales pictures.

#include <string>
#include <vector>

#include "platform/base/result.h"

namespace vexmira::devices {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<BYTE> pixels;  // width x height x 3 bytes: blue, green, red
};

// Fails with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) for a missing file and
// E_INVALIDARG for one that holds no decodable picture.
HRESULT LoadPictureFile(const std::string& path, Picture* picture);

// Scales `source` to width x height.
HRESULT ScalePicture(const Picture& source, int width, int height, Picture* scaled);

}  // namespace vexmira::devices
