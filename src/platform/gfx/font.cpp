/*
 * Creates font objects from LOGFONTA descriptions and answers metric and extent queries for the
 * font selected into a context. A FontObject keeps its description and opens the matching FontFace
 * lazily, at the first query that needs it. The context functions reach the face through the
 * context's state. They fail when the context, the font or the face is missing.
 */
#include "platform/gfx/font.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device_context_impl.h"
#include "platform/gfx/font_face.h"
#include "platform/gfx/gdi_table.h"

FontObject::FontObject(const LOGFONTA& description) : GdiObject(kKind), m_description(description) {
  // Forces a terminator into the last byte, so that lfFaceName can always be read as a C string
  // even if the caller filled all 32 bytes.
  m_description.lfFaceName[LF_FACESIZE - 1] = '\0';
}

FontObject::~FontObject() = default;

FontFace* FontObject::Face() {
  // The face is opened at most once, even with concurrent callers. A failed Open leaves the face
  // null and is not retried, so every later query on this font fails.
  std::call_once(m_opened, [this] { m_face = FontFace::Open(m_description); });
  return m_face.get();
}

HFONT CreateFontIndirectA(const LOGFONTA* description) {
  if (!description) return nullptr;
  return GdiTable::Instance().Add(std::make_unique<FontObject>(*description));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
  // Value-initialised, so fields not set below are zero and lfFaceName keeps a terminating zero
  // after strncpy copies at most 31 bytes.
  LOGFONTA description{};
  description.lfHeight = height;
  description.lfWidth = width;
  description.lfEscapement = escapement;
  description.lfOrientation = orientation;
  description.lfWeight = weight;
  // Any nonzero flag is stored as 1, because the BYTE fields would otherwise keep only the low
  // byte (256 would become 0).
  description.lfItalic = italic ? 1 : 0;
  description.lfUnderline = underline ? 1 : 0;
  description.lfStrikeOut = strikeOut ? 1 : 0;
  description.lfCharSet = static_cast<BYTE>(charSet);
  description.lfOutPrecision = static_cast<BYTE>(outPrecision);
  description.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  description.lfQuality = static_cast<BYTE>(quality);
  description.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName) std::strncpy(description.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&description);
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics) {
  DeviceContext* live = FindDc(dc);
  if (!live || !metrics || !live->State().font) return FALSE;
  FontObject& font = *live->State().font;
  FontFace* face = font.Face();
  if (!face) return FALSE;
  const FaceMetrics& m = face->Metrics();
  *metrics = TEXTMETRICA{};
  metrics->tmHeight = m.height;
  metrics->tmAscent = m.ascent;
  metrics->tmDescent = m.descent;
  metrics->tmInternalLeading = m.internalLeading;
  metrics->tmAveCharWidth = m.averageWidth;
  metrics->tmMaxCharWidth = m.maxWidth;
  // A weight of 0 (FW_DONTCARE) is reported as FW_NORMAL.
  metrics->tmWeight = font.Description().lfWeight ? font.Description().lfWeight : FW_NORMAL;
  metrics->tmDigitizedAspectX = 96;
  metrics->tmDigitizedAspectY = 96;
  metrics->tmFirstChar = 0x20;
  metrics->tmLastChar = 0x7E;
  metrics->tmDefaultChar = '?';
  metrics->tmBreakChar = ' ';
  metrics->tmItalic = font.Description().lfItalic;
  metrics->tmUnderlined = font.Description().lfUnderline;
  metrics->tmStruckOut = font.Description().lfStrikeOut;
  metrics->tmPitchAndFamily = font.Description().lfPitchAndFamily;
  metrics->tmCharSet = font.Description().lfCharSet;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  DeviceContext* live = FindDc(dc);
  // A null text is accepted only with count 0, which measures as width 0 and the face's full line
  // height.
  if (!live || !size || count < 0 || (!text && count > 0) || !live->State().font) return FALSE;
  FontFace* face = live->State().font->Face();
  if (!face) return FALSE;
  // `count` counts UTF-8 bytes, but widths are summed per decoded code point.
  const std::u32string codePoints =
      count > 0 ? CodePointsFromUtf8(std::string_view(text, static_cast<std::size_t>(count))) : std::u32string();
  *size = SIZE{face->Measure(codePoints), face->Metrics().height};
  return TRUE;
}
