// The web view's input from outside: the first part of the input is the
// page; every style sheet or picture the page asks for is answered with the
// rest (so a style sheet, a PNG or a JPEG can follow the page). The page is
// laid out, drawn, and given pointer input, as the window would.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gdi.h"
#include "platform/web/html_page.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A line "--\n" separates the page from the resource bytes.
  const std::size_t split = input.find("--\n");
  const std::string page(input.substr(0, split));
  const std::string resource(split == std::string_view::npos ? std::string_view() : input.substr(split + 3));

  std::vector<std::string> asked;
  std::vector<std::string> opened;
  vexmira::web::HtmlPage view({[&](const std::string& url) { asked.push_back(url); },
                               [&](const std::string& url) { opened.push_back(url); }});
  view.Layout(320, 80);
  view.Load(page, "file:///pages/banner.php");
  for (std::size_t i = 0; i < asked.size() && i < 16; ++i) view.AddResource(asked[i], true, resource);

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(320, 80, 1, 32, nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const RECT all{0, 0, 320, 80};
  view.Draw(dc, all, 0);
  view.Draw(dc, RECT{10, 10, 100, 40}, view.ContentHeight() / 2);
  for (const auto& [x, y] : {std::pair{5, 5}, std::pair{160, 40}, std::pair{300, 70}}) {
    view.MouseMove(x, y, 0);
    view.ButtonDown(x, y, 0);
    view.ButtonUp(x, y, 0);
  }
  view.MouseLeave();
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
