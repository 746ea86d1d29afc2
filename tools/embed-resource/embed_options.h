#pragma once
// The command line of embed-resource:
//
//   embed-resource [--alpha | --key-colour R,G,B] [--size WxH]
//                  --function NAME INPUT.png OUTPUT.cpp
//
// Without --alpha or --key-colour the picture becomes a 24-bit opaque
// bitmap; --alpha makes a 32-bit bitmap with straight alpha (icons);
// --key-colour a 24-bit bitmap whose transparent part is the key colour.
// --size makes a picture of any other size an error. NAME is the generated
// function, with its namespace.

#include <optional>
#include <string>
#include <vector>

#include "bitmap_file_encoder.h"

struct PictureSize {
  int width = 0;
  int height = 0;
};

struct EmbedOptions {
  std::string input;
  std::string output;
  std::string function;
  BitmapEncoding encoding;
  std::optional<PictureSize> size;
};

struct EmbedOptionsResult {
  EmbedOptions options;
  std::string error;  // empty when the options are good
};

EmbedOptionsResult ParseEmbedOptions(const std::vector<std::string>& arguments);

extern const char* const kEmbedUsage;
