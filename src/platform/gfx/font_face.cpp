/*
 * Finds a font file with fontconfig, opens it with FreeType at one pixel size, and caches the
 * rendered glyphs. Open matches the description and falls back to a fixed DejaVu path. It sizes
 * the face with EmPixels, fills FaceMetrics, and synthesises bold when a heavy weight is asked of
 * a face that is not bold. Glyph renders each code point on first use and keeps it under the
 * face's mutex. Measure sums the cached advances. The FreeType library object is shared by the
 * process, and opening and closing faces take its mutex.
 */
#include "platform/gfx/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/base/text.h"

namespace {

// The process's FreeType library. Opening and closing faces goes through
// its lock; each face has a lock of its own for rendering.
struct FreeType {
  FT_Library library = nullptr;
  std::mutex mutex;
  FreeType() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
};

FreeType& Library() {
  // Never deleted, so a Handle destroyed during static destruction still finds a live library and
  // mutex.
  static FreeType* freeType = new FreeType;  // lives as long as the process
  return *freeType;
}

constexpr const char* kFallbackFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kDefaultEm = 12;
constexpr int kMaxEm = 512;

struct FontFile {
  std::string path;
  int index = 0;
};

const char* GenericFamily(const LOGFONTA& description) {
  // The low two bits hold the pitch and the high nibble the family, so FIXED_PITCH|FF_ROMAN still
  // maps to monospace.
  const BYTE family = description.lfPitchAndFamily & 0xF0;
  if ((description.lfPitchAndFamily & 0x03) == FIXED_PITCH || family == FF_MODERN) return "monospace";
  if (family == FF_ROMAN) return "serif";
  return "sans-serif";
}

std::optional<FontFile> MatchFont(const LOGFONTA& description) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { FcInit(); });
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return std::nullopt;
  const std::string face(description.lfFaceName, strnlen(description.lfFaceName, LF_FACESIZE));
  // The requested family comes first and the generic family second, so fontconfig falls back to
  // the generic one only when the named face is missing.
  if (!face.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(GenericFamily(description)));
  FcPatternAddInteger(pattern, FC_WEIGHT, description.lfWeight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, description.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Fontconfig needs both substitution steps before FcFontMatch, to fill in the defaults the match
  // compares.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;
  std::optional<FontFile> file;
  FcChar8* path = nullptr;
  int index = 0;
  if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // The path is copied into a std::string here, because the string belongs to `match`, which is
    // destroyed just below.
    file = FontFile{reinterpret_cast<const char*>(path), index};
  }
  FcPatternDestroy(match);
  return file;
}

FT_Face OpenFace(const FontFile& file) {
  FreeType& freeType = Library();
  std::lock_guard lock(freeType.mutex);
  if (!freeType.library) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(freeType.library, file.path.c_str(), file.index, &face) != 0) return nullptr;
  return face;
}

int EmPixels(FT_Face face, LONG height) {
  int em = kDefaultEm;
  if (height < 0) {
    // Compared before negating, so a huge negative height, including LONG_MIN, never overflows.
    // -20 gives 20 pixels, and -1000 gives 512.
    em = height < -kMaxEm ? kMaxEm : static_cast<int>(-height);
  } else if (height > 0) {
    const long cell = face->ascender - face->descender;
    const long units = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    // Converts a cell height into an em with rounding. For example, height 16 with 2048 units and
    // ascender - descender 2384 gives (32768 + 1192) / 2384 = 14 pixels. A face with no usable
    // cell takes the height as the em.
    em = cell > 0 ? static_cast<int>((std::min<long>(height, kMaxEm) * units + cell / 2) / cell) : static_cast<int>(height);
  }
  return std::clamp(em, 1, kMaxEm);
}

// Rounds 26.6 fixed point to the nearest pixel: 600 (9.375 px) becomes 9, and 608 (9.5 px) becomes
// 10.
int Pixels26(long value) { return static_cast<int>((value + 32) >> 6); }

}  // namespace

struct FontFace::Handle {
  FT_Face face = nullptr;
  ~Handle() {
    if (!face) return;
    FreeType& freeType = Library();
    // FT_Done_Face uses the shared library, so closing takes the same lock as opening.
    std::lock_guard lock(freeType.mutex);
    FT_Done_Face(face);
  }
};

std::shared_ptr<FontFace> FontFace::Open(const LOGFONTA& description) {
  std::optional<FontFile> file = MatchFont(description);
  auto handle = std::make_unique<Handle>();
  if (file) handle->face = OpenFace(*file);
  if (!handle->face) {
    file = FontFile{kFallbackFile, 0};
    handle->face = OpenFace(*file);
  }
  if (!handle->face) return nullptr;
  FT_Face face = handle->face;
  const int em = EmPixels(face, description.lfHeight);
  // If FreeType rejects the size, Open returns null even though a file was opened; the handle then
  // closes the face.
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;
  // Synthetic bold is used only when the weight asks for bold and the chosen file is not already a
  // bold style.
  const bool embolden = description.lfWeight >= FW_SEMIBOLD && !(face->style_flags & FT_STYLE_FLAG_BOLD);
  std::shared_ptr<FontFace> result(new FontFace(std::move(handle), file->path, embolden));

  FaceMetrics& metrics = result->m_metrics;
  const FT_Size_Metrics& size = face->size->metrics;
  // Ascent and descent round up, so the line height covers the full extent; internalLeading is
  // whatever the cell adds above the em, floored at 0.
  metrics.ascent = static_cast<int>((size.ascender + 63) >> 6);
  metrics.descent = static_cast<int>((-size.descender + 63) >> 6);
  metrics.height = metrics.ascent + metrics.descent;
  metrics.internalLeading = std::max(0, metrics.height - em);
  metrics.maxWidth = Pixels26(size.max_advance);
  // Rendering 'x' here needs the FontFace, with m_embolden set, to exist already, which is why the
  // metrics are filled after construction.
  metrics.averageWidth = Pixels26(result->Glyph(U'x').advance);
  const long underline = FT_MulFix(face->underline_position, size.y_scale);
  const long thickness = FT_MulFix(face->underline_thickness, size.y_scale);
  // FreeType's underline position is negative below the baseline, so it is negated; offset and
  // thickness are both at least one pixel.
  metrics.underlineOffset = std::max(1, Pixels26(-underline));
  metrics.underlineThickness = std::max(1, Pixels26(thickness));
  return result;
}

FontFace::FontFace(std::unique_ptr<Handle> handle, std::string file, bool emboldenGlyphs)
    : m_handle(std::move(handle)), m_file(std::move(file)), m_embolden(emboldenGlyphs) {}

FontFace::~FontFace() = default;

const GlyphImage& FontFace::Glyph(char32_t codePoint) {
  std::lock_guard lock(m_mutex);
  auto it = m_glyphs.find(codePoint);
  // References into an unordered_map survive rehashing, and nothing erases from the map, so the
  // returned reference stays valid after later insertions.
  if (it == m_glyphs.end()) it = m_glyphs.emplace(codePoint, Render(codePoint)).first;
  return it->second;
}

GlyphImage FontFace::Render(char32_t codePoint) {
  GlyphImage glyph;
  FT_Face face = m_handle->face;
  if (codePoint < 0x20 || codePoint == 0x7F) return glyph;  // control characters take no room
  // Without emboldening, the glyph is loaded and rendered in one step; with it, the outline is
  // loaded, thickened, then rendered separately below.
  const FT_Int32 flags = FT_LOAD_TARGET_LIGHT | (m_embolden ? 0 : FT_LOAD_RENDER);
  if (FT_Load_Char(face, codePoint, flags) != 0) return glyph;
  FT_GlyphSlot slot = face->glyph;
  if (m_embolden) {
    FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_LIGHT) != 0) return glyph;
  }
  glyph.advance = slot->advance.x;
  const FT_Bitmap& bitmap = slot->bitmap;
  // A glyph that renders to something other than an 8-bit grey bitmap, or to an empty one (a
  // space), keeps its advance but has no image.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.rows));
  for (int y = 0; y < glyph.rows; ++y) {
    // A negative pitch means the rows are stored bottom-up, so row y is read from row rows-1-y;
    // coverage always ends top row first.
    const unsigned char* row = bitmap.pitch >= 0 ? bitmap.buffer + static_cast<long>(y) * bitmap.pitch
                                                 : bitmap.buffer + static_cast<long>(glyph.rows - 1 - y) * -bitmap.pitch;
    std::memcpy(glyph.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(glyph.width), row,
                static_cast<std::size_t>(glyph.width));
  }
  return glyph;
}

int FontFace::Measure(std::u32string_view text) {
  long total = 0;
  // The 26.6 advances are summed before rounding, so errors do not add up. Three advances of 600
  // give 28 pixels, not 3 x 9 = 27.
  for (char32_t c : text) total += Glyph(c).advance;
  return Pixels26(total);
}

std::u32string CodePointsFromUtf8(std::string_view text) {
  const std::u16string wide = WideFromUtf8(text);
  std::u32string result;
  result.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t unit = wide[i];
    // Decodes through UTF-16 and recombines surrogate pairs. D83D DE00 gives 0x1F600; an unpaired
    // surrogate is passed through as a code point of its own.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      result.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
      ++i;
    } else {
      result.push_back(unit);
    }
  }
  return result;
}

// fontconfig loses a few hundred bytes while parsing the system's
// configuration (FcInit alone shows it), which LeakSanitizer would report
// in every program that draws text. Weak, so that a program may give its own list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
