#pragma once
// One web page laid out by litehtml and drawn with the 2D layer: the page's
// text in FreeType faces, its backgrounds, borders, list markers and
// pictures. The page itself fetches nothing: it asks for each resource it
// needs (a picture or a style sheet) through `Hooks::need` and is given the
// bytes later (AddResource), which is how the window keeps the network off
// its thread and how tests and the fuzz target drive it without one.
//
// Everything here runs on one thread, the one that owns the page.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <litehtml.h>

#include "platform/gfx/gdi.h"
#include "platform/web/decoded_image.h"

namespace vexmira::web {

inline constexpr std::size_t kMaxPageBytes = 4u << 20;

class HtmlPage final : private litehtml::document_container {
 public:
  struct Hooks {
    // A resource the page wants, by absolute URL; asked once per URL.
    std::function<void(const std::string& url)> need;
    // A link the user clicked, by absolute URL (http, https, mailto; file
    // only on a page that came from a file).
    std::function<void(const std::string& url)> openLink;
  };

  explicit HtmlPage(Hooks hooks);
  virtual ~HtmlPage();
  HtmlPage(const HtmlPage&) = delete;
  HtmlPage& operator=(const HtmlPage&) = delete;

  // Parses `html` (UTF-8; cut at kMaxPageBytes) as the page at `url`.
  void Load(std::string html, const std::string& url);
  bool Loaded() const { return m_document != nullptr; }

  // Bytes for a resource asked for: a style sheet rebuilds the page, a
  // picture lays it out again. `ok` false: the resource stays missing.
  void AddResource(const std::string& url, bool ok, const std::string& bytes);

  // Lays the page out for a viewport of `width` x `height` pixels.
  void Layout(int width, int height);
  int ContentHeight() const;

  // Draws the part of the page inside `clip` (viewport coordinates), with
  // the page scrolled up by `scroll` pixels. The background under the page
  // is the caller's to paint.
  void Draw(HDC dc, const RECT& clip, int scroll);

  // Pointer input in viewport coordinates; true when the page looks
  // different afterwards and should be drawn again.
  bool MouseMove(int x, int y, int scroll);
  bool MouseLeave();
  bool ButtonDown(int x, int y, int scroll);
  bool ButtonUp(int x, int y, int scroll);
  // The cursor the page asks for under the pointer ("pointer" over links).
  const std::string& Cursor() const { return m_cursor; }

  const std::string& Url() const { return m_url; }
  const std::string& Title() const { return m_title; }

 private:
  struct Font;
  std::string Resolve(const std::string& reference, const char* base) const;
  void Build();
  void Relayout();
  const DecodedImage* ImageAt(const std::string& url) const;

  // litehtml::document_container
  litehtml::uint_ptr create_font(const char* faceName, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr hFont) override;
  int text_width(const char* text, litehtml::uint_ptr hFont) override;
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                 const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const char* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const char* src, const char* baseurl, bool redraw_on_ready) override;
  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const char* caption) override;
  void set_base_url(const char* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const char* url, const litehtml::element::ptr& el) override;
  void set_cursor(const char* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const char* tag_name, const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

  Hooks m_hooks;
  litehtml::context m_context;
  UniqueDC m_measure;  // a memory context for text widths
  std::map<litehtml::uint_ptr, std::unique_ptr<Font>> m_fonts;
  litehtml::uint_ptr m_nextFont = 1;
  // Resources by absolute URL: pictures decoded, style sheets as text.
  std::map<std::string, DecodedImage> m_images;
  std::map<std::string, std::string> m_styleSheets;
  std::set<std::string> m_asked;
  std::set<std::string> m_sheetUrls;  // the asked URLs that are style sheets
  std::set<std::string> m_missing;  // asked for and failed
  std::string m_html;
  std::string m_url;
  std::string m_base;
  std::string m_title;
  std::string m_cursor;
  int m_width = 0;
  int m_height = 0;
  HDC m_drawing = nullptr;  // the context of the Draw under way
  int m_clipDepth = 0;
  litehtml::document::ptr m_document;  // last: goes first, while the fonts are still here
};

// Whether a link may leave the page for the desktop's handler.
bool LinkMayOpen(const std::string& url, const std::string& pageUrl);

}  // namespace vexmira::web
