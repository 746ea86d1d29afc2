/*
 * Holds the starting style sheet as one raw string literal: block display for structural elements,
 * none for head content such as script and style, margins and sizes for headings, lists, quotes
 * and figures, inline text styles, link colours and table display roles. The function returns a
 * pointer to static text, so the sheet lives for the whole program and no caller frees it. Lists
 * nested in lists drop their vertical margins, and an unordered list inside any list uses circle
 * markers.
 */
#include "platform/web/default_style.h"

namespace vexmira::web {

const char* DefaultStyleSheet() {
  // The literal starts with a newline and needs no escaping, but a rule must never contain the
  // closing delimiter sequence, which would end the string early.
  return R"css(
html { display: block; position: relative; }
head, style, script, title, meta, link, template, noscript { display: none; }
body { display: block; margin: 8px; height: 100%; }
div, p, section, article, header, footer, nav, main, aside, figure, figcaption,
address, blockquote, center, dl, dd, dt, form, fieldset, hr, h1, h2, h3, h4, h5, h6,
ul, ol, pre, details, summary { display: block; }
p, dl, blockquote, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }
ul, ol { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; margin-top: 0; margin-bottom: 0; }
ol ol, ul ol { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }
hr { border: 1px inset; margin: 0.5em auto; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
a:link, a:visited { color: #0645ad; text-decoration: underline; cursor: pointer; }
a[href] { color: #0645ad; text-decoration: underline; cursor: pointer; }
img { display: inline-block; }
br { display: block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
input, button, select, textarea { display: inline-block; }
)css";
}

}  // namespace vexmira::web
