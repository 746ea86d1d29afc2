#pragma once
// The command line of embed-resource:
//
//   embed-resource [--alpha | --key-colour R,G,B] [--size WxH]
//                  (--function NAME | --bitmap-file | --png-file) INPUT.png OUTPUT
//
// Without --alpha or --key-colour the picture becomes a 24-bit opaque
// bitmap; --alpha makes a 32-bit bitmap with straight alpha (icons);
// --key-colour a 24-bit bitmap whose transparent part is the key colour.
// --size makes a picture of any other size an error. With --function the
// output is a C++ source and NAME its function, with its namespace;
// --bitmap-file writes the bitmap file itself, --png-file a PNG file of the
// same pixels (RGB for an opaque bitmap, else RGBA; a keyed picture's
// cut-out is the key colour with alpha 0).

#include <optional>
#include <string>
#include <vector>

#include "bitmap_file_encoder.h"

struct PictureSize {
  int width = 0;
  int height = 0;
};

enum class EmbedOutput {
  Source,      // a C++ source defining `function`
  BitmapFile,  // the bitmap file's bytes
  PngFile,     // a PNG file of the bitmap's pixels
};

struct EmbedOptions {
  std::string input;
  std::string output;
  EmbedOutput outputKind = EmbedOutput::Source;
  std::string function;  // with EmbedOutput::Source
  BitmapEncoding encoding;
  std::optional<PictureSize> size;
};

struct EmbedOptionsResult {
  EmbedOptions options;
  std::string error;  // empty when the options are good
};

EmbedOptionsResult ParseEmbedOptions(const std::vector<std::string>& arguments);

extern const char* const kEmbedUsage;
