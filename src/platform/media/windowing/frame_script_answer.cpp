/*
 * Splits a script answer at ';' into OK/Cancel words and control changes, and formats an answer
 * back for the dialog log. Items are trimmed of spaces and tabs, and the words match in any letter
 * case. An item that doesn't parse keeps its raw text with page kNoPage, which DescribeFrameAnswer
 * prints verbatim and always marks refused.
 */
#include "platform/media/windowing/frame_script_answer.h"

#include <charconv>
#include <limits>

namespace vexmira::media::windowing {

namespace {

// Only spaces and tabs count; an all-blank item becomes empty.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Only `text` is lowered, and only A to Z, so `word` must be given in lowercase: "OK" and "Ok"
// both match "ok".
bool EqualsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number* value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && stop == end;
}

// A change no control takes: the page index is past every page.
constexpr std::size_t kNoPage = std::numeric_limits<std::size_t>::max();

PropertyFrameAnswer::Change ParseChange(std::string_view item) {
  PropertyFrameAnswer::Change change;
  change.page = kNoPage;
  change.control = std::string(item);
  // The last '=' splits, so a label may itself contain '='; a missing '=' or a bad value leaves
  // the raw item as the change.
  const auto equals = item.rfind('=');
  if (equals == std::string_view::npos) return change;
  std::string_view label = Trimmed(item.substr(0, equals));
  LONG value = 0;
  if (!ParseNumber(Trimmed(item.substr(equals + 1)), &value)) return change;
  std::size_t page = 0;
  if (const auto colon = label.find(':'); colon != std::string_view::npos) {
    std::size_t number = 0;
    // Only a page number of 1 or more is taken: "2: Contrast = 10" gives page 1, label "Contrast",
    // value 10, while "0:Gain=3" keeps "0:Gain" as the label on the first page.
    if (ParseNumber(Trimmed(label.substr(0, colon)), &number) && number >= 1) {
      page = number - 1;
      label = Trimmed(label.substr(colon + 1));
    }
  }
  change.page = page;
  change.control = std::string(label);
  change.value = value;
  return change;
}

}  // namespace

PropertyFrameAnswer ParseFrameScriptAnswer(std::string_view text) {
  PropertyFrameAnswer answer;
  std::size_t start = 0;
  // The <= lets the item after the last ';' be read; empty items from ";;" or a trailing ';' are
  // skipped, and when several ok or cancel words appear the last one wins.
  while (start <= text.size()) {
    auto end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view item = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (item.empty()) continue;
    if (EqualsWord(item, "ok")) {
      answer.ok = true;
    } else if (EqualsWord(item, "cancel")) {
      answer.ok = false;
    } else {
      answer.changes.push_back(ParseChange(item));
    }
  }
  return answer;
}

// Example: changes Brightness=40 accepted and page 1 Contrast=10 refused give "Brightness=40;
// 2:Contrast=10 refused; OK".
std::string DescribeFrameAnswer(const PropertyFrameAnswer& answer, const std::vector<HRESULT>& changeResults) {
  std::string text;
  for (std::size_t i = 0; i < answer.changes.size(); ++i) {
    const auto& change = answer.changes[i];
    if (change.page == kNoPage) {
      text += change.control;
    } else {
      if (change.page > 0) text += std::to_string(change.page + 1) + ":";
      text += change.control + "=" + std::to_string(change.value);
    }
    // A change without a result counts as refused.
    if (i >= changeResults.size() || FAILED(changeResults[i])) text += " refused";
    text += "; ";
  }
  text += answer.ok ? "OK" : "CANCEL";
  return text;
}

}  // namespace vexmira::media::windowing
