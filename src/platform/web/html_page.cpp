// HtmlPage: litehtml's document container on the 2D layer.

#include "platform/web/html_page.h"

#include <litehtml/url.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/web/blend.h"
#include "platform/web/default_style.h"

namespace vexmira::web {
namespace {

// What one page may hold of outside things, whatever it asks for.
constexpr std::size_t kMaxResources = 256;
// Total pixels over all pictures one page keeps: 16 << 20 is 16,777,216, exactly one picture at
// the 4096 x 4096 side limit, or 64 MiB at four bytes a pixel.
constexpr std::size_t kMaxImagePixels = 16u << 20;
// Upper bound, in pixels, for the height given to CreateFontA; sizes below 1 are raised to 1.
constexpr int kMaxFontSize = 512;
// Layout stops growing past this width or height (pixels).
constexpr int kMaxViewport = 16384;

// Alpha is dropped here; callers pass it separately to BlendFill or test it before drawing.
COLORREF ColourOf(const litehtml::web_color& c) { return RGB(c.red, c.green, c.blue); }

// litehtml boxes are origin plus size; GDI rectangles are edges, with right and bottom exclusive.
RECT RectOf(const litehtml::position& p) { return RECT{p.x, p.y, p.x + p.width, p.y + p.height}; }

// The unsigned char cast keeps negative char values, such as UTF-8 bytes, away from tolower, where
// they would be undefined.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string SchemeOf(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos) return {};
  const std::string scheme = url.substr(0, colon);
  const bool valid = !scheme.empty() && std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  return valid ? Lower(scheme) : std::string();
}

// With no '#', find gives npos and substr keeps the whole URL.
std::string WithoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The first family of a CSS font-family list, and the generic family the
// list falls back to.
struct FamilyChoice {
  // The face name for CreateFontA, at most LF_FACESIZE - 1 characters.
  std::string face;
  // Stays DEFAULT_PITCH | FF_DONTCARE unless a generic family appears somewhere in the list; the
  // last generic one seen wins.
  BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
};

// Splits at commas and trims spaces and quotes from each name; empty names are skipped and do not
// count as first. Only the first non-empty name sets the face, mapped to a DejaVu face when
// generic. For example 'Arial, monospace' gives face Arial with fixed pitch, and 'serif' alone
// gives DejaVu Serif.
FamilyChoice ChooseFamily(const char* list) {
  FamilyChoice choice;
  std::string_view rest = list != nullptr ? list : "";
  bool first = true;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    std::string_view name = rest.substr(0, comma);
    // After the last name rest becomes empty, which ends the loop.
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    while (!name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) || name.front() == '"' || name.front() == '\''))
      name.remove_prefix(1);
    while (!name.empty() && (std::isspace(static_cast<unsigned char>(name.back())) || name.back() == '"' || name.back() == '\''))
      name.remove_suffix(1);
    if (name.empty()) continue;
    const std::string lower = Lower(name);
    if (lower == "monospace") {
      choice.pitchAndFamily = FIXED_PITCH | FF_MODERN;
      if (first) choice.face = "DejaVu Sans Mono";
    } else if (lower == "serif") {
      choice.pitchAndFamily = VARIABLE_PITCH | FF_ROMAN;
      if (first) choice.face = "DejaVu Serif";
    } else if (lower == "sans-serif") {
      choice.pitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      if (first) choice.face = "DejaVu Sans";
    } else if (first) {
      // Leaves room for the terminating NUL in the LOGFONT face field.
      choice.face = std::string(name.substr(0, LF_FACESIZE - 1));
    }
    first = false;
  }
  // A null, empty or all-blank list falls back to the default face.
  if (choice.face.empty()) choice.face = "DejaVu Sans";
  return choice;
}

}  // namespace

// One font made for litehtml, owned by m_fonts under the id create_font returns; ascent and
// descent place the baseline and decoration lines in draw_text.
struct HtmlPage::Font {
  UniqueFont handle;
  int ascent = 0;
  int descent = 0;
  // Pixel height after clamping to 1..kMaxFontSize.
  int size = 0;
  // litehtml decoration bits, drawn as lines by draw_text.
  unsigned decoration = 0;
};

// http, https and mailto may always open; file only when the current page itself has a file
// scheme, so a web page cannot send the user to a local file. SchemeOf lowercases, so 'HTTP:'
// counts too.
bool LinkMayOpen(const std::string& url, const std::string& pageUrl) {
  const std::string scheme = SchemeOf(url);
  if (scheme == "http" || scheme == "https" || scheme == "mailto") return true;
  return scheme == "file" && SchemeOf(pageUrl) == "file";
}

// m_measure is a memory context used only to measure text, so widths are known during layout with
// no Draw under way.
HtmlPage::HtmlPage(Hooks hooks) : m_hooks(std::move(hooks)), m_measure(CreateCompatibleDC(nullptr)) {
  m_context.load_master_stylesheet(DefaultStyleSheet());
}

// Reset in the body, before any member is destroyed, so the document's delete_font calls still
// find m_fonts.
HtmlPage::~HtmlPage() { m_document.reset(); }

void HtmlPage::Load(std::string html, const std::string& url) {
  // Cut to kMaxPageBytes first, then at the first NUL.
  if (html.size() > kMaxPageBytes) html.resize(kMaxPageBytes);
  // litehtml reads a C string: the page ends at its first NUL.
  html.resize(std::strlen(html.c_str()));
  m_html = std::move(html);
  m_url = url;
  // The base starts as the page URL; set_base_url may replace it while Build parses.
  m_base = url;
  m_title.clear();
  m_cursor.clear();
  Build();
}

// Resetting first destroys the old document and its fonts before a new parse makes fresh ones.
// While parsing, litehtml calls back into this object for fonts, style imports and pictures.
void HtmlPage::Build() {
  m_document.reset();
  m_clipDepth = 0;
  m_document = litehtml::document::createFromUTF8(m_html.c_str(), this, &m_context);
  Relayout();
}

void HtmlPage::Relayout() {
  // Nothing is rendered until Layout gives a positive width, so Build and AddResource before the
  // first Layout only parse.
  if (m_document && m_width > 0) m_document->render(m_width);
}

void HtmlPage::Layout(int width, int height) {
  // Negative sizes become 0, which keeps Relayout from rendering; larger ones stop at
  // kMaxViewport.
  m_width = std::clamp(width, 0, kMaxViewport);
  m_height = std::clamp(height, 0, kMaxViewport);
  Relayout();
}

int HtmlPage::ContentHeight() const { return m_document ? m_document->height() : 0; }

void HtmlPage::AddResource(const std::string& url, bool ok, const std::string& bytes) {
  // Only URLs recorded in m_asked by load_image or import_css are taken.
  if (m_asked.count(url) == 0) return;
  if (!ok) {
    // m_asked keeps the URL, so a failed resource is never asked for again.
    m_missing.insert(url);
    return;
  }
  if (m_sheetUrls.count(url) != 0) {
    // The page is built again with the style sheet in place.
    m_styleSheets[url] = bytes.substr(0, kMaxPageBytes);
    // import_css gives litehtml sheet text only while a document is being created, so the whole
    // page is parsed again to take this sheet in.
    if (m_document) Build();
    return;
  }
  // Bytes that do not decode as a picture are dropped, and the URL is not marked missing.
  if (std::optional<DecodedImage> image = DecodeImage(bytes)) {
    std::size_t held = 0;
    for (const auto& [name, picture] : m_images) held += picture.pixels.size();
    // Refused when the page's total would pass kMaxImagePixels; with one 4096 x 4096 picture held
    // nothing more fits. An existing entry for the same URL still counts in held.
    if (held + image->pixels.size() > kMaxImagePixels) return;
    m_images[url] = std::move(*image);
    // Relayout is enough: get_image_size now reports this picture's size, which changes the boxes
    // sized by it.
    Relayout();
  }
}

// base is the element's own base URL from litehtml; null or empty falls back to the page base. A
// reference with its own scheme, or any reference when there is no base, comes back unchanged.
std::string HtmlPage::Resolve(const std::string& reference, const char* base) const {
  const std::string from = base != nullptr && *base != '\0' ? std::string(base) : m_base;
  if (!SchemeOf(reference).empty() || from.empty()) return reference;
  std::string resolved = litehtml::resolve(litehtml::url(from), litehtml::url(reference)).string();
  // litehtml drops an empty authority ("file:///x" comes back "file:/x");
  // put it back when the base had one.
  const std::string scheme = SchemeOf(from);
  if (!scheme.empty() && from.compare(scheme.size(), 3, "://") == 0 && resolved.compare(0, scheme.size() + 1, scheme + ":") == 0 &&
      resolved.compare(scheme.size(), 3, "://") != 0) {
    resolved.insert(scheme.size() + 1, "//");
  }
  return resolved;
}

// Null for URLs not decoded or refused; the pointer holds until that entry is replaced.
const DecodedImage* HtmlPage::ImageAt(const std::string& url) const {
  const auto found = m_images.find(url);
  return found != m_images.end() ? &found->second : nullptr;
}

// m_drawing lets set_clip and del_clip reach the context while litehtml draws; they do nothing
// while it is null.
void HtmlPage::Draw(HDC dc, const RECT& clip, int scroll) {
  if (!m_document) return;
  m_drawing = dc;
  m_clipDepth = 0;
  // Restoring to this saved level also pops any states set_clip left pushed.
  const int saved = SaveDC(dc);
  // The area is in page coordinates. Example: clip top 0, height 600 and scroll 1000 ask for page
  // rows 1000 to 1600, drawn with y offset -1000 so they land at 0 to 600.
  litehtml::position area(clip.left, clip.top + scroll, clip.right - clip.left, clip.bottom - clip.top);
  m_document->draw(reinterpret_cast<litehtml::uint_ptr>(dc), 0, -scroll, &area);
  RestoreDC(dc, saved);
  m_clipDepth = 0;
  m_drawing = nullptr;
}

bool HtmlPage::MouseMove(int x, int y, int scroll) {
  litehtml::position::vector boxes;
  // The page point is the viewport point shifted down by scroll; litehtml also gets the unshifted
  // client point. The changed boxes are not read: a true result redraws the whole view.
  return m_document && m_document->on_mouse_over(x, y + scroll, x, y, boxes);
}

bool HtmlPage::MouseLeave() {
  litehtml::position::vector boxes;
  m_cursor.clear();
  return m_document && m_document->on_mouse_leave(boxes);
}

bool HtmlPage::ButtonDown(int x, int y, int scroll) {
  litehtml::position::vector boxes;
  return m_document && m_document->on_lbutton_down(x, y + scroll, x, y, boxes);
}

bool HtmlPage::ButtonUp(int x, int y, int scroll) {
  litehtml::position::vector boxes;
  // Keep the document alive through a click that loads another one.
  const litehtml::document::ptr document = m_document;
  return document && document->on_lbutton_up(x, y + scroll, x, y, boxes);
}

// --- litehtml::document_container -------------------------------------------

litehtml::uint_ptr HtmlPage::create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                         unsigned int decoration, litehtml::font_metrics* fm) {
  // Each call makes a new GDI font and a new id from m_nextFont, which starts at 1, so 0 is never
  // handed out as a font.
  auto font = std::make_unique<Font>();
  const FamilyChoice family = ChooseFamily(faceName);
  font->size = std::clamp(size, 1, kMaxFontSize);
  font->decoration = decoration;
  // A negative height asks GDI for a character height of font->size pixels, leading excluded;
  // weight is kept in 100 to 900.
  font->handle.Reset(CreateFontA(-font->size, 0, 0, 0, std::clamp(weight, 100, 900),
                                 italic == litehtml::fontStyleItalic ? TRUE : FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, family.pitchAndFamily,
                                 family.face.c_str()));
  TEXTMETRICA metrics{};
  HGDIOBJ previous = SelectObject(m_measure.Get(), font->handle.Get());
  if (GetTextMetricsA(m_measure.Get(), &metrics)) {
    font->ascent = metrics.tmAscent;
    font->descent = metrics.tmDescent;
  } else {
    // Fallback when metrics fail: size 14 gives ascent 11 and descent 3.
    font->ascent = font->size * 4 / 5;
    font->descent = font->size - font->ascent;
  }
  // The previous font goes back so m_measure never keeps selected a font that delete_font may
  // destroy.
  if (previous != nullptr) SelectObject(m_measure.Get(), previous);
  if (fm != nullptr) {
    fm->ascent = font->ascent;
    fm->descent = font->descent;
    fm->height = font->ascent + font->descent;
    // x_height is estimated as 52% of ascent, at least 1: ascent 11 gives 5.
    fm->x_height = std::max(1, font->ascent * 52 / 100);
    fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != litehtml::font_decoration_none;
  }
  const litehtml::uint_ptr id = m_nextFont++;
  m_fonts[id] = std::move(font);
  return id;
}

// Erasing destroys the Font and its handle; an unknown id does nothing.
void HtmlPage::delete_font(litehtml::uint_ptr hFont) { m_fonts.erase(hFont); }

int HtmlPage::text_width(const char* text, litehtml::uint_ptr hFont) {
  const auto found = m_fonts.find(hFont);
  // Unknown fonts and null text measure 0.
  if (found == m_fonts.end() || text == nullptr) return 0;
  HGDIOBJ previous = SelectObject(m_measure.Get(), found->second->handle.Get());
  SIZE extent{};
  GetTextExtentPoint32A(m_measure.Get(), text, static_cast<int>(std::strlen(text)), &extent);
  if (previous != nullptr) SelectObject(m_measure.Get(), previous);
  return extent.cx;
}

void HtmlPage::draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                         const litehtml::position& pos) {
  const auto found = m_fonts.find(hFont);
  // Fully transparent text is skipped; any other alpha draws the glyphs opaque, and only
  // decoration lines blend.
  if (found == m_fonts.end() || text == nullptr || color.alpha == 0) return;
  const Font& font = *found->second;
  HDC dc = reinterpret_cast<HDC>(hdc);
  HGDIOBJ previous = SelectObject(dc, font.handle.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourOf(color));
  const UINT alignment = SetTextAlign(dc, TA_LEFT | TA_BASELINE);
  // The baseline sits descent pixels above the box bottom: pos.y 100, height 17 and descent 3 give
  // 114.
  const int baseline = pos.y + pos.height - font.descent;
  TextOutA(dc, pos.x, baseline, text, static_cast<int>(std::strlen(text)));
  SetTextAlign(dc, alignment);
  if (previous != nullptr) SelectObject(dc, previous);
  if (font.decoration != litehtml::font_decoration_none) {
    const int width = text_width(text, hFont);
    // Lines are size / 14 pixels thick, at least 1: size 28 gives 2.
    const int thickness = std::max(1, font.size / 14);
    auto line = [&](int y) { BlendFill(dc, RECT{pos.x, y, pos.x + width, y + thickness}, ColourOf(color), color.alpha); };
    // Underline goes descent / 3 below the baseline, at least 1; line-through 30% of ascent above
    // it; overline at the top of the ascent.
    if (font.decoration & litehtml::font_decoration_underline) line(baseline + std::max(1, font.descent / 3));
    if (font.decoration & litehtml::font_decoration_linethrough) line(baseline - font.ascent * 3 / 10);
    if (font.decoration & litehtml::font_decoration_overline) line(baseline - font.ascent);
  }
}

// 96 pixels an inch over 72 points: 12 pt gives 16 px.
int HtmlPage::pt_to_px(int pt) const { return pt * 96 / 72; }
int HtmlPage::get_default_font_size() const { return 14; }
const char* HtmlPage::get_default_font_name() const { return "DejaVu Sans"; }

void HtmlPage::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const RECT box = RectOf(marker.pos);
  if (!marker.image.empty()) {
    // A marker picture not held yet draws nothing, with no bullet in its place.
    if (const DecodedImage* image = ImageAt(Resolve(marker.image, marker.baseurl))) BlendImage(dc, *image, box, box);
    return;
  }
  switch (marker.marker_type) {
    case litehtml::list_style_type_none:
      return;
    case litehtml::list_style_type_square:
      BlendFill(dc, box, ColourOf(marker.color), marker.color.alpha);
      return;
    case litehtml::list_style_type_circle:
    // Disc fills with a brush of the marker colour; circle selects the stock null brush so only
    // the 1-pixel outline shows. Both are selected out again before their wrappers go out of
    // scope.
    case litehtml::list_style_type_disc: {
      UniquePen pen(CreatePen(PS_SOLID, 1, ColourOf(marker.color)));
      UniqueBrush brush(CreateSolidBrush(ColourOf(marker.color)));
      HGDIOBJ oldPen = SelectObject(dc, pen.Get());
      HGDIOBJ oldBrush = SelectObject(dc, marker.marker_type == litehtml::list_style_type_disc ? brush.Get() : GetStockObject(NULL_BRUSH));
      Ellipse(dc, box.left, box.top, box.right, box.bottom);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      return;
    }
    default: {
      // Numbered lists: the number and a full stop, ending at the marker box.
      const std::string label = std::to_string(marker.index) + ".";
      const int width = text_width(label.c_str(), marker.font);
      litehtml::position at = marker.pos;
      // Right-aligns the label: a box at x 0 and 40 wide with a label 12 wide gives x 28.
      at.x = marker.pos.x + marker.pos.width - width;
      const auto font = m_fonts.find(marker.font);
      if (font != m_fonts.end()) {
        at.height = font->second->ascent + font->second->descent;
        // The label's line box ends half a descent below the marker box, so its baseline sits half
        // a descent above that bottom.
        at.y = marker.pos.y + marker.pos.height - at.height + font->second->descent / 2;
      }
      draw_text(hdc, label.c_str(), marker.font, marker.color, at);
    }
  }
}

// Only records and asks; the bytes arrive later through AddResource. Each absolute URL is asked
// once, and after kMaxResources URLs, pictures and sheets together, new ones are ignored.
void HtmlPage::load_image(const char* src, const char* baseurl, bool) {
  if (src == nullptr || *src == '\0') return;
  const std::string url = Resolve(src, baseurl);
  if (m_asked.count(url) != 0 || m_asked.size() >= kMaxResources) return;
  m_asked.insert(url);
  if (m_hooks.need) m_hooks.need(url);
}

// A picture not held yet reports 0 x 0; AddResource's Relayout picks up its real size.
void HtmlPage::get_image_size(const char* src, const char* baseurl, litehtml::size& sz) {
  sz.width = 0;
  sz.height = 0;
  if (src == nullptr || *src == '\0') return;
  if (const DecodedImage* image = ImageAt(Resolve(src, baseurl))) {
    sz.width = image->width;
    sz.height = image->height;
  }
}

void HtmlPage::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const RECT clip = RectOf(bg.clip_box);
  // The colour fills the whole clip box, blended by its alpha, before any picture.
  if (bg.color.alpha > 0) BlendFill(dc, clip, ColourOf(bg.color), bg.color.alpha);
  if (bg.image.empty()) return;
  const DecodedImage* image = ImageAt(Resolve(bg.image, bg.baseurl.c_str()));
  if (image == nullptr) return;
  // A size litehtml gives wins over the picture's own size.
  const int width = bg.image_size.width > 0 ? bg.image_size.width : image->width;
  const int height = bg.image_size.height > 0 ? bg.image_size.height : image->height;
  // litehtml gives the picture's place in page coordinates already.
  const int left = bg.position_x;
  const int top = bg.position_y;
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
  BlendImage(dc, *image, RECT{left, top, left + width, top + height}, clip, repeatX, repeatY);
}

void HtmlPage::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                            bool) {
  HDC dc = reinterpret_cast<HDC>(hdc);
  const RECT box = RectOf(draw_pos);
  auto side = [&](const litehtml::border& b, const RECT& strip) {
    // Each visible style is drawn as a solid strip; zero-width, none and hidden sides draw
    // nothing.
    if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden) return;
    BlendFill(dc, strip, ColourOf(b.color), b.color.alpha);
  };
  side(borders.top, RECT{box.left, box.top, box.right, box.top + borders.top.width});
  side(borders.bottom, RECT{box.left, box.bottom - borders.bottom.width, box.right, box.bottom});
  // Left and right strips span only between the top and bottom borders, so each corner is painted
  // once and a translucent border does not darken it twice.
  side(borders.left, RECT{box.left, box.top + borders.top.width, box.left + borders.left.width, box.bottom - borders.bottom.width});
  side(borders.right,
       RECT{box.right - borders.right.width, box.top + borders.top.width, box.right, box.bottom - borders.bottom.width});
}

void HtmlPage::set_caption(const char* caption) { m_title = caption != nullptr ? caption : ""; }

void HtmlPage::set_base_url(const char* base_url) {
  // A relative base href resolves against the page URL, not the current base.
  if (base_url != nullptr && *base_url != '\0') m_base = Resolve(base_url, m_url.c_str());
}

void HtmlPage::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void HtmlPage::on_anchor_click(const char* url, const litehtml::element::ptr&) {
  if (url == nullptr || *url == '\0') return;
  // Resolved against the current page base.
  const std::string target = Resolve(url, nullptr);
  // A jump inside this page: nothing to open.
  if (WithoutFragment(target) == WithoutFragment(m_url)) return;
  // Other schemes, and file links from a web page, do nothing.
  if (LinkMayOpen(target, m_url) && m_hooks.openLink) m_hooks.openLink(target);
}

void HtmlPage::set_cursor(const char* cursor) { m_cursor = cursor != nullptr ? cursor : ""; }

// Case changes are by byte, for ASCII only; capitalize raises just the first byte of the text
// given.
void HtmlPage::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  switch (tt) {
    case litehtml::text_transform_uppercase:
      for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      break;
    case litehtml::text_transform_lowercase:
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      break;
    case litehtml::text_transform_capitalize:
      if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
      break;
    default:
      break;
  }
}

// Two passes: the first time a sheet is met it is recorded in m_sheetUrls and asked for, text left
// unchanged; after AddResource stores it and rebuilds, it is found here and returned with baseurl
// set to the sheet's URL, so references inside it resolve against the sheet.
void HtmlPage::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  if (url.empty()) return;
  const std::string absolute = Resolve(url, baseurl.c_str());
  const auto found = m_styleSheets.find(absolute);
  if (found != m_styleSheets.end()) {
    text = found->second;
    baseurl = absolute;
    return;
  }
  // A sheet asked for, pending or failed, is not asked again; past kMaxResources none is asked.
  if (m_asked.count(absolute) != 0 || m_asked.size() >= kMaxResources) return;
  m_asked.insert(absolute);
  m_sheetUrls.insert(absolute);
  if (m_hooks.need) m_hooks.need(absolute);
}

// Each call pushes a saved state that del_clip pops with RestoreDC(-1); an axis not valid is left
// open with kFar bounds.
void HtmlPage::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x, bool valid_y) {
  if (m_drawing == nullptr) return;
  SaveDC(m_drawing);
  ++m_clipDepth;
  // 1 << 28 is 268,435,456 pixels.
  constexpr int kFar = 1 << 28;
  IntersectClipRect(m_drawing, valid_x ? pos.x : -kFar, valid_y ? pos.y : -kFar, valid_x ? pos.x + pos.width : kFar,
                    valid_y ? pos.y + pos.height : kFar);
}

void HtmlPage::del_clip() {
  // m_clipDepth keeps unmatched calls from popping the state Draw saved; calls outside Draw do
  // nothing.
  if (m_drawing == nullptr || m_clipDepth == 0) return;
  RestoreDC(m_drawing, -1);
  --m_clipDepth;
}

// The client area is the viewport Layout was given, at the origin.
void HtmlPage::get_client_rect(litehtml::position& client) const {
  client.x = 0;
  client.y = 0;
  client.width = m_width;
  client.height = m_height;
}

std::shared_ptr<litehtml::element> HtmlPage::create_element(const char*, const litehtml::string_map&,
                                                            const std::shared_ptr<litehtml::document>&) {
  // Null leaves every element to litehtml's own making.
  return nullptr;
}

void HtmlPage::get_media_features(litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = m_width;
  media.height = m_height;
  media.device_width = m_width;
  media.device_height = m_height;
  // 8 bits a colour channel, at the 96 dpi pt_to_px also uses.
  media.color = 8;
  media.color_index = 0;
  media.monochrome = 0;
  media.resolution = 96;
}

void HtmlPage::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  // Every page is treated as English, with no region.
  language = "en";
  culture.clear();
}

}  // namespace vexmira::web
