// embed-resource: one PNG picture in, one generated C++ source, bitmap file
// or PNG file out (see embed_options.h). Exit status 0 on success, 1 when the
// picture cannot be read, converted or written, 2 for bad options.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap_file_encoder.h"
#include "embed_options.h"
#include "embedded_source.h"
#include "png_reader.h"
#include "png_writer.h"

namespace {

// Prints the message with the tool's prefix and returns status for main to pass on.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "embed-resource: %s\n", message.c_str());
  return status;
}

// Names the kind only for the origin text of a generated source. The last return covers a value
// outside the enumerators.
const char* KindName(BitmapKind kind) {
  switch (kind) {
    case BitmapKind::Opaque:
      return "24-bit bitmap";
    case BitmapKind::Alpha:
      return "32-bit bitmap with alpha";
    case BitmapKind::Keyed:
      return "24-bit bitmap with key colour";
  }
  return "bitmap";
}

// Writes next to the output and renames, so a failed run never leaves a
// half-written file for the build to use.
bool WriteAtomically(const std::string& path, std::string_view bytes) {
  // The temporary file sits beside the output, so the rename stays within one directory.
  const std::string temporary = path + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Returns false before any rename if the write or flush fails. The block closes the stream
    // before the rename.
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  // A failed rename removes the temporary file.
  if (error) std::filesystem::remove(temporary, error);
  return !error;
}

bool WriteAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  return WriteAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name.
  const EmbedOptionsResult parsed = ParseEmbedOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    // Bad options print the reason and then the usage, with status 2.
    std::fprintf(stderr, "embed-resource: %s\n%s", parsed.error.c_str(), kEmbedUsage);
    return 2;
  }
  const EmbedOptions& options = parsed.options;

  const PngReadResult png = ReadPngFile(options.input);
  if (!png.error.empty()) return Fail(png.error, 1);
  // A size mismatch stops the run before anything is converted or written.
  if (options.size && (png.image.width != options.size->width || png.image.height != options.size->height)) {
    return Fail(options.input + ": the picture is " + std::to_string(png.image.width) + " x " +
                    std::to_string(png.image.height) + ", not " + std::to_string(options.size->width) + " x " +
                    std::to_string(options.size->height),
                1);
  }
  if (options.outputKind == EmbedOutput::PngFile) {
    const StoredPictureResult stored = StoredPicture(png.image, options.encoding);
    if (!stored.error.empty()) return Fail(options.input + ": " + stored.error, 1);
    // The PNG gets an alpha channel unless the bitmap kind is opaque, to match the pixels
    // StoredPicture produced.
    const PngWriteResult written = EncodePngFile(stored.image, options.encoding.kind != BitmapKind::Opaque);
    if (!written.error.empty()) return Fail(options.output + ": " + written.error, 1);
    if (!WriteAtomically(options.output, written.bytes)) return Fail(options.output + ": cannot be written", 1);
    return 0;
  }
  // The bitmap file and the source output both need the encoded bitmap, so it is made once here.
  const EncodeResult encoded = EncodeBitmapFile(png.image, options.encoding);
  if (!encoded.error.empty()) return Fail(options.input + ": " + encoded.error, 1);
  if (options.outputKind == EmbedOutput::BitmapFile) {
    if (!WriteAtomically(options.output, encoded.bytes)) return Fail(options.output + ": cannot be written", 1);
    return 0;
  }

  // Combines the input's file name, the kind and the size, for example logo.png (24-bit bitmap, 16
  // x 16).
  const std::string origin = std::filesystem::path(options.input).filename().string() + " (" +
                             KindName(options.encoding.kind) + ", " + std::to_string(png.image.width) + " x " +
                             std::to_string(png.image.height) + ")";
  // EmbeddedSource is given the bitmap file's bytes, the function name and the origin text.
  if (!WriteAtomically(options.output, EmbeddedSource(encoded.bytes, options.function, origin)))
    return Fail(options.output + ": cannot be written", 1);
  return 0;
}
