/*
 * Keeps a list's items together with its selection and top row, shifting both as items are
 * inserted or removed so they keep naming the same items. Sorted insertion and searching compare
 * text case-insensitively through the folded helpers.
 */
#include "platform/ui/controls/list_model.h"

#include "platform/ui/controls/control_support.h"

namespace vexmira::ui {

int ListModel::Add(std::string text) {
  int index = Count();
  if (sorted) {
    // Stepping past items that compare equal places a new item after its duplicates. An item added
    // at or before the selection moves the selection down one.
    index = 0;
    while (index < Count() && CompareFolded(items[static_cast<size_t>(index)].text, text) <= 0) ++index;
  }
  items.insert(items.begin() + index, ListItem{std::move(text), 0});
  if (selection >= index) ++selection;
  return index;
}

int ListModel::Insert(long long index, std::string text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), ListItem{std::move(text), 0});
  if (selection >= index) ++selection;
  return static_cast<int>(index);
}

int ListModel::Remove(long long index) {
  if (index < 0 || index >= Count()) return -1;
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
  if (selection == index) {
    selection = -1;
  } else if (selection > index) {
    --selection;
  }
  if (topIndex >= Count()) topIndex = std::max(0, Count() - 1);
  return Count();
}

void ListModel::Clear() {
  items.clear();
  selection = -1;
  topIndex = 0;
}

int ListModel::Find(long long start, std::string_view text, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  // A start outside -1 to n-1 searches from the top. The scan wraps round, so with 5 items and
  // start 3 it checks 4, 0, 1, 2, then 3.
  if (start < -1 || start >= n) start = -1;
  for (int step = 1; step <= n; ++step) {
    const int i = static_cast<int>((start + step) % n);
    const std::string& item = items[static_cast<size_t>(i)].text;
    if (exact ? EqualsFolded(item, text) : StartsWithFolded(item, text)) return i;
  }
  return -1;
}

}  // namespace vexmira::ui
