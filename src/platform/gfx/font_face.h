#pragma once
// A font face at one pixel size, found with fontconfig and rasterised by
// FreeType (private to the 2D layer).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font.h"

struct FaceMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;  // ascent + descent: the line height
  int internalLeading = 0;
  int averageWidth = 0;
  int maxWidth = 0;
  int underlineOffset = 1;  // pixels below the baseline
  int underlineThickness = 1;
};

// A rendered glyph: coverage (0..255) rows, placed relative to the pen
// position on the baseline.
struct GlyphImage {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int rows = 0;
  long advance = 0;  // in 1/64 pixels
  std::vector<std::uint8_t> coverage;
};

class FontFace {
 public:
  // The face that best matches the description; null when no font file can
  // be opened at all.
  static std::shared_ptr<FontFace> Open(const LOGFONTA& description);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FaceMetrics& Metrics() const { return m_metrics; }
  // The glyph for a code point, rendered once and kept. Thread-safe; the
  // reference stays valid for the face's life.
  const GlyphImage& Glyph(char32_t codePoint);
  // Width in pixels of a run of code points (sum of advances, rounded).
  int Measure(std::u32string_view text);
  // The face's file, for diagnostics and tests.
  const std::string& File() const { return m_file; }

  struct Handle;  // FreeType state

 private:
  FontFace(std::unique_ptr<Handle> handle, std::string file, bool emboldenGlyphs);
  GlyphImage Render(char32_t codePoint);

  std::unique_ptr<Handle> m_handle;
  std::string m_file;
  bool m_embolden;
  FaceMetrics m_metrics;
  std::mutex m_mutex;
  std::unordered_map<char32_t, GlyphImage> m_glyphs;
};

// Code points of UTF-8 text (malformed bytes become U+FFFD).
std::u32string CodePointsFromUtf8(std::string_view text);
