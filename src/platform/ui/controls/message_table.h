#pragma once
// Window procedures written as tables: each message a window answers itself
// is one entry naming the small function that answers it, and the procedure
// looks the message up and otherwise does what it does with the rest.
//
//   constexpr auto kMessages = MessageTable<ComboData>({
//       {CB_GETCOUNT, OnGetCount},
//       {CB_FINDSTRING, OnFindString},
//       {CB_FINDSTRINGEXACT, OnFindString},  // one handler for both
//   });
//   if (const auto handler = FindMessageHandler(kMessages, message))
//     return handler(window, data, message, wParam, lParam);

#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/ui/window_functions.h"

namespace vexmira::ui {

// Answers one message for a window whose own state is `State` (a control's
// private data, or the window object itself). Runs on the window's thread,
// like the procedure that calls it.
template <typename State>
using MessageHandler = LRESULT (*)(HWND window, State& state, UINT message, WPARAM wParam, LPARAM lParam);

template <typename State>
struct MessageEntry {
  UINT message;
  MessageHandler<State> handler;
};

namespace message_table_detail {
// Not usable in a constant expression: reaching it while a table is built
// stops the compilation, naming the fault.
inline void TwoHandlersForOneMessage() {}
}  // namespace message_table_detail

// The entries sorted by message for FindMessageHandler. Evaluated while
// compiling; naming one message twice does not compile.
template <typename State, size_t N>
consteval std::array<MessageEntry<State>, N> MessageTable(const MessageEntry<State> (&entries)[N]) {
  std::array<MessageEntry<State>, N> table{};
  std::copy(entries, entries + N, table.begin());
  std::sort(table.begin(), table.end(),
            [](const MessageEntry<State>& a, const MessageEntry<State>& b) { return a.message < b.message; });
  for (size_t i = 1; i < N; ++i)
    if (table[i - 1].message == table[i].message) message_table_detail::TwoHandlersForOneMessage();
  return table;
}

// The handler `table` gives for `message`, or nullptr when it has none.
template <typename State, size_t N>
constexpr MessageHandler<State> FindMessageHandler(const std::array<MessageEntry<State>, N>& table, UINT message) {
  const auto found = std::lower_bound(table.begin(), table.end(), message,
                                      [](const MessageEntry<State>& e, UINT m) { return e.message < m; });
  return found != table.end() && found->message == message ? found->handler : nullptr;
}

}  // namespace vexmira::ui
