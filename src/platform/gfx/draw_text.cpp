/*
 * Draws text through a device context. ExtTextOutA and TextOutA draw one line at an aligned point,
 * and DrawTextA lays out text within a rectangle. Text is decoded to code points and split into
 * paragraphs that handle prefix marks, line breaks and tabs. Layout then optionally wraps each
 * paragraph and adds ellipses. DrawLine paints each line's background, its glyphs through the
 * clip, and its underline and strike-out bars. StyleOf takes the colours and modes from the
 * context's current state, and positions reach surface pixels through PaintTarget::ToSurface.
 */
#include "platform/gfx/draw_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/paint.h"
#include "platform/gfx/pixel_ops.h"

namespace {

// Tabs expand to the next multiple of 8 characters, counted in code points rather than pixels.
constexpr int kTabColumns = 8;

// One line of text to draw; `underline` is the index of the character a
// prefix "&" marked, or -1.
struct TextLine {
  std::u32string text;
  int underline = -1;
};

struct TextStyle {
  std::uint32_t textPixel = 0;
  std::uint32_t backgroundPixel = 0;
  bool opaque = false;
  bool underlineAll = false;
  bool strikeOut = false;
  bool showPrefix = true;
};

// Used for DT_CALCRECT results built on the caller's unclamped rectangle, so the sum stays within
// the LONG range.
LONG SaturatingAdd(LONG value, int add) {
  return static_cast<LONG>(std::clamp<std::int64_t>(std::int64_t{value} + add, std::numeric_limits<LONG>::min(),
                                                    std::numeric_limits<LONG>::max()));
}

// Rounds toward negative infinity: 5 gives 2 and -5 gives -3, where plain division gives -2.
int FloorHalf(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// Blends each colour channel with rounding and keeps the destination's top byte. Example:
// destination 0, colour 255 and coverage 128 give (32640 + 127) / 255 = 128.
std::uint32_t Blend(std::uint32_t destination, std::uint32_t colour, unsigned coverage) {
  if (coverage == 0) return destination;
  if (coverage >= 255) return (destination & 0xFF000000) | colour;
  std::uint32_t result = destination & 0xFF000000;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned d = (destination >> shift) & 0xFF;
    const unsigned c = (colour >> shift) & 0xFF;
    result |= ((c * coverage + d * (255 - coverage) + 127) / 255) << shift;
  }
  return result;
}

// The glyph's box is cut against each clip box, and an empty overlap skips its loops. Since the
// clip lies within the surface, no write falls outside it.
void DrawGlyph(PaintTarget& target, const GlyphImage& glyph, int x, int y, std::uint32_t colour) {
  const RECT area{x, y, x + glyph.width, y + glyph.rows};
  for (const pixman_box32_t& box : target.clip.Boxes()) {
    const RECT part{std::max(area.left, box.x1), std::max(area.top, box.y1), std::min(area.right, box.x2),
                    std::min(area.bottom, box.y2)};
    for (int py = part.top; py < part.bottom; ++py) {
      std::uint32_t* row = target.surface->Row(py);
      const std::uint8_t* coverage =
          glyph.coverage.data() + static_cast<std::size_t>(py - y) * static_cast<std::size_t>(glyph.width);
      for (int px = part.left; px < part.right; ++px) {
        const unsigned c = coverage[px - x];
        if (target.monochrome) {
          // Monochrome targets get no blending: coverage of 128 or more sets the pixel outright.
          if (c >= 128) row[px] = colour;
        } else {
          row[px] = Blend(row[px], colour, c);
        }
      }
    }
  }
}

// Draws a line of text whose cell's top-left corner is (x, y) in surface pixels.
void DrawLine(PaintTarget& target, FontFace& face, const TextLine& line, int x, int y, const TextStyle& style) {
  const FaceMetrics& metrics = face.Metrics();
  const int width = face.Measure(line.text);
  if (style.opaque) PaintRect(target, RECT{x, y, x + width, y + metrics.height}, style.backgroundPixel, R2_COPYPEN);
  const int baseline = y + metrics.ascent;
  long pen = 0;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const GlyphImage& glyph = face.Glyph(line.text[i]);
    // The pen counts 1/64 pixel, and +32 rounds to the nearest pixel. Example: a pen of 96 gives
    // 2.
    const int originX = x + static_cast<int>((pen + 32) >> 6);
    // Glyph offsets are measured from the pen position and the baseline. Glyphs with no coverage,
    // such as spaces, only advance the pen.
    if (!glyph.coverage.empty()) DrawGlyph(target, glyph, originX + glyph.left, baseline - glyph.top, style.textPixel);
    pen += glyph.advance;
    if (style.showPrefix && static_cast<int>(i) == line.underline) {
      // The prefix underline runs from this glyph's origin to the next pen position.
      const int endX = x + static_cast<int>((pen + 32) >> 6);
      const int top = baseline + metrics.underlineOffset;
      PaintRect(target, RECT{originX, top, endX, top + metrics.underlineThickness}, style.textPixel, R2_COPYPEN);
    }
  }
  if (style.underlineAll) {
    const int top = baseline + metrics.underlineOffset;
    PaintRect(target, RECT{x, top, x + width, top + metrics.underlineThickness}, style.textPixel, R2_COPYPEN);
  }
  if (style.strikeOut) {
    // The strike-out bar sits a third of the ascent above the baseline and is as thick as the
    // underline.
    const int top = baseline - metrics.ascent / 3;
    PaintRect(target, RECT{x, top, x + width, top + metrics.underlineThickness}, style.textPixel, R2_COPYPEN);
  }
}

TextStyle StyleOf(const DeviceContext& dc, const PaintTarget& target) {
  const DcState& state = dc.State();
  TextStyle style;
  style.textPixel = PixelFor(state.textColour, target.monochrome);
  style.backgroundPixel = PixelFor(state.backgroundColour, target.monochrome);
  style.opaque = state.backgroundMode == OPAQUE;
  // With no font selected, neither underline nor strike-out is drawn. showPrefix stays true here;
  // DrawTextA sets it afterwards.
  if (state.font) {
    style.underlineAll = state.font->Description().lfUnderline != 0;
    style.strikeOut = state.font->Description().lfStrikeOut != 0;
  }
  return style;
}

std::u32string Decode(LPCSTR text, int count) {
  // `count` is in bytes, not characters.
  if (!text || count <= 0) return {};
  return CodePointsFromUtf8(std::string_view(text, static_cast<std::size_t>(count)));
}

// Splits text into paragraphs, taking out prefix marks, carriage returns and
// (for a single line) line feeds, and expanding tabs.
std::vector<TextLine> Paragraphs(const std::u32string& text, UINT format) {
  const bool prefixes = !(format & DT_NOPREFIX);
  const bool singleLine = format & DT_SINGLELINE;
  std::vector<TextLine> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    TextLine& line = lines.back();
    // "&" marks the following character; "&&" yields a literal "&", and a trailing lone "&" is
    // dropped. If several marks appear, the last one wins.
    if (prefixes && c == U'&') {
      if (i + 1 >= text.size()) continue;
      c = text[++i];
      // The index is the character's position in line.text, which already includes the spaces from
      // earlier tab expansion.
      if (c != U'&') line.underline = static_cast<int>(line.text.size());
    }
    if (c == U'\r') continue;
    if (c == U'\n') {
      // In single-line mode line feeds are dropped, so the lines run together.
      if (!singleLine) lines.emplace_back();
      continue;
    }
    if (c == U'\t' && (format & DT_EXPANDTABS)) {
      // Example: after 3 characters, 5 spaces are appended.
      line.text.append(kTabColumns - line.text.size() % kTabColumns, U' ');
      continue;
    }
    line.text.push_back(c);
  }
  return lines;
}

// Breaks a paragraph between words so that lines fit `width`; a word wider
// than `width` stays whole on a line of its own.
void WrapInto(std::vector<TextLine>& out, const TextLine& paragraph, FontFace& face, int width) {
  const std::u32string& text = paragraph.text;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;  // end of the last word that fits
    std::size_t scan = start;
    while (scan < text.size()) {
      std::size_t wordEnd = scan;
      while (wordEnd < text.size() && text[wordEnd] == U' ') ++wordEnd;
      while (wordEnd < text.size() && text[wordEnd] != U' ') ++wordEnd;
      // The `end > start` test always lets the first word onto a line, so an over-wide word stays
      // whole and the loop still advances. The measured span includes the spaces before each later
      // word.
      if (end > start && face.Measure(std::u32string_view(text).substr(start, wordEnd - start)) > width) break;
      end = scan = wordEnd;
    }
    TextLine line;
    line.text = text.substr(start, end - start);
    // The underline index is rebased to the new line. A mark that falls on skipped spaces is lost.
    if (paragraph.underline >= static_cast<int>(start) && paragraph.underline < static_cast<int>(end)) {
      line.underline = paragraph.underline - static_cast<int>(start);
    }
    out.push_back(std::move(line));
    start = end;
    while (start < text.size() && text[start] == U' ') ++start;
    if (start >= text.size()) break;
  }
}

void AddEllipsis(TextLine& line, FontFace& face, int width) {
  if (face.Measure(line.text) <= width) return;
  static constexpr std::u32string_view kEllipsis = U"...";
  while (!line.text.empty() && face.Measure(line.text) + face.Measure(kEllipsis) > width) line.text.pop_back();
  if (line.underline >= static_cast<int>(line.text.size())) line.underline = -1;
  line.text.append(kEllipsis);
}

std::vector<TextLine> Layout(const std::u32string& text, UINT format, FontFace& face, int width) {
  std::vector<TextLine> paragraphs = Paragraphs(text, format);
  std::vector<TextLine> lines;
  for (TextLine& paragraph : paragraphs) {
    // Wrapping applies only to multi-line text, whereas DT_END_ELLIPSIS applies to every line.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      WrapInto(lines, paragraph, face, width);
    } else {
      lines.push_back(std::move(paragraph));
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (TextLine& line : lines) AddEllipsis(line, face, width);
  }
  return lines;
}

}  // namespace

UINT SetTextAlign(HDC dc, UINT align) {
  DeviceContext* live = FindDc(dc);
  // An unknown context gives 0xFFFFFFFF, as GetTextAlign does.
  if (!live) return 0xFFFFFFFF;
  const UINT previous = live->State().textAlign;
  live->State().textAlign = align;
  return previous;
}

UINT GetTextAlign(HDC dc) {
  const DeviceContext* live = FindDc(dc);
  return live ? live->State().textAlign : 0xFFFFFFFF;
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* widths) {
  DeviceContext* live = FindDc(dc);
  // Per-character widths are not supported, so a call that passes them fails.
  if (!live || widths || (!text && count > 0)) return FALSE;
  x = ClampCoordinate(x);
  y = ClampCoordinate(y);
  FontFace* face = live->State().font ? live->State().font->Face() : nullptr;
  std::optional<PaintTarget> target = live->Target();
  // A context with no surface, such as the screen, succeeds without drawing.
  if (!target) return TRUE;
  TextStyle style = StyleOf(*live, *target);
  if (rect && (options & ETO_OPAQUE)) PaintRect(*target, target->ToSurface(*rect), style.backgroundPixel, R2_COPYPEN);
  // The target is a local copy, so ETO_CLIPPED narrows the clip for this call only. The opaque
  // rectangle is painted even when there is no text.
  if (rect && (options & ETO_CLIPPED)) target->clip.Intersect(target->ToSurface(*rect));
  // With no font the call fails after the rectangle handling; with a font and a count of zero it
  // succeeds.
  if (!face || count == 0) return face ? TRUE : FALSE;
  TextLine line;
  line.text = Decode(text, static_cast<int>(count));
  const int width = face->Measure(line.text);
  const UINT align = live->State().textAlign;
  // TA_CENTER shares TA_RIGHT's bit, so it is tested first and by equality. TA_BASELINE shares
  // TA_BOTTOM's bit in the same way.
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= face->Metrics().ascent;
  } else if (align & TA_BOTTOM) {
    y -= face->Metrics().height;
  }
  const POINT at = target->ToSurface(x, y);
  DrawLine(*target, *face, line, at.x, at.y, style);
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // A negative count is rejected before it is converted to UINT.
  if (count < 0) return FALSE;
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

int DrawTextA(HDC dc, LPCSTR text, int count, RECT* given, UINT format) {
  DeviceContext* live = FindDc(dc);
  // A count of -1 means the text ends at its NUL.
  if (!live || !given || count < -1 || (!text && count != 0)) return 0;
  // Laid out within the coordinate limit; DT_CALCRECT writes the result back.
  RECT clamped{ClampCoordinate(given->left), ClampCoordinate(given->top), ClampCoordinate(given->right),
               ClampCoordinate(given->bottom)};
  // Layout and drawing use the clamped rectangle; `given` is written only for DT_CALCRECT.
  RECT* rect = &clamped;
  if (count == -1) count = static_cast<int>(std::strlen(text));
  FontFace* face = live->State().font ? live->State().font->Face() : nullptr;
  if (!face) return 0;

  // The wrap and ellipsis width is the rectangle's width.
  const std::vector<TextLine> lines = Layout(Decode(text, count), format, *face, RectWidth(*rect));
  const int lineHeight = face->Metrics().height;
  const int totalHeight = lineHeight * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine& line : lines) widest = std::max(widest, face->Measure(line.text));
    // `given` is not clamped, so SaturatingAdd keeps these sums in range. Nothing is drawn in this
    // mode.
    given->right = SaturatingAdd(given->left, widest);
    given->bottom = SaturatingAdd(given->top, totalHeight);
    return totalHeight;
  }

  const bool singleLine = format & DT_SINGLELINE;
  int top = rect->top;
  if (singleLine && (format & DT_VCENTER)) {
    top = rect->top + FloorHalf(RectHeight(*rect) - lineHeight);
  } else if (singleLine && (format & DT_BOTTOM)) {
    top = rect->bottom - lineHeight;
  }

  if (std::optional<PaintTarget> target = live->Target()) {
    // DT_NOCLIP lets text spill outside the rectangle while staying within the context's own clip.
    if (!(format & DT_NOCLIP)) target->clip.Intersect(target->ToSurface(*rect));
    TextStyle style = StyleOf(*live, *target);
    style.showPrefix = !(format & DT_HIDEPREFIX);
    int y = top;
    for (const TextLine& line : lines) {
      const int width = face->Measure(line.text);
      int x = rect->left;
      if (format & DT_CENTER) {
        // Example: a 60-pixel line in a 100-pixel rectangle starts 20 pixels in.
        x = rect->left + FloorHalf(RectWidth(*rect) - width);
      } else if (format & DT_RIGHT) {
        x = rect->right - width;
      }
      const POINT at = target->ToSurface(x, y);
      DrawLine(*target, *face, line, at.x, at.y, style);
      y += lineHeight;
    }
  }
  // Returns the line's bottom measured from the rectangle's top. Example: 9 + 12 gives 21.
  if (singleLine && (format & (DT_VCENTER | DT_BOTTOM))) return top + lineHeight - rect->top;
  return totalHeight;
}
