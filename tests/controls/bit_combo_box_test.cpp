// The bitmap combo box: the closed face from its three bitmaps and colours,
// capturing the drop-down list and painting it (background, edges, texts),
// the shared text offset, owner-drawn items in the highlight colours,
// creation by code, and the list's own window procedure coming back.

#include <algorithm>

#include "control_test_support.h"
#include "controls/bit_combo_box.h"

namespace {

using namespace controls_test;

// Every part gets its own solid colour, so a single pixel read tells which bitmap or fill painted
// it; none of them equals another.
constexpr COLORREF kLeftCap = RGB(250, 10, 10);
constexpr COLORREF kRightPart = RGB(10, 250, 10);
constexpr COLORREF kMiddle = RGB(10, 10, 250);
constexpr COLORREF kListLeft = RGB(250, 250, 10);
constexpr COLORREF kListRight = RGB(10, 250, 250);
constexpr COLORREF kListTop = RGB(250, 10, 250);
constexpr COLORREF kListBottom = RGB(128, 64, 0);
constexpr COLORREF kNormalBack = RGB(115, 138, 154);
constexpr COLORREF kNormalText = RGB(255, 255, 255);
constexpr COLORREF kHighlightBack = RGB(115, 138, 174);
constexpr COLORREF kHighlightText = RGB(255, 255, 0);

// Ids under which SetUp registers the solid pictures. The widths here must match the registered
// widths, and kFaceHeight must match the selection-field height that MakeCombo sets.
constexpr WORD kLeftId = 62001, kRightId = 62002, kMiddleId = 62003;
constexpr WORD kListLeftId = 62004, kListRightId = 62005, kListTopId = 62006, kListBottomId = 62007;
constexpr int kCapWidth = 10;
constexpr int kRightWidth = 21;
constexpr int kFaceHeight = 21;
constexpr RECT kPlace{20, 20, 140, 120};  // 120 wide; the list drops to 100 pixels
// Must equal kPlace's width, 140 - 20. The right part is then checked from column 120 - 21 = 99 to
// 119.
constexpr int kWidth = 120;
constexpr int kId = 1001;

// The text offset is static in the base class and shared by every box. A list painted in one test
// would therefore shift the text in the next, which is why SetUp and TearDown both clear it.
class TestCombo : public CBitComboBox {
 public:
  static int TextOffset() { return textOffset; }
  static void ForgetTextOffset() { textOffset = 0; }
};

// The box around the pixels of `window` in `area` whose colour none of `background` has.
RECT InkBox(HWND window, const RECT& area, std::initializer_list<COLORREF> background) {
  // Starts inverted so that the first ink pixel sets all four edges. A single ink pixel at (5, 7)
  // gives {5, 7, 6, 8}. With no ink, right stays below left and Empty is true.
  RECT box{10000, 10000, -1, -1};
  for (LONG y = area.top; y < area.bottom; ++y) {
    for (LONG x = area.left; x < area.right; ++x) {
      const COLORREF c = Pixel(window, x, y);
      if (std::find(background.begin(), background.end(), c) != background.end()) continue;
      box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box;
}
bool Empty(const RECT& r) { return r.right <= r.left; }

class BitComboBoxTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    RegisterPicture(kLeftId, kCapWidth, 21, Solid(kLeftCap));
    RegisterPicture(kRightId, kRightWidth, 21, Solid(kRightPart));
    RegisterPicture(kMiddleId, 15, 21, Solid(kMiddle));
    RegisterPicture(kListLeftId, 4, 17, Solid(kListLeft));
    RegisterPicture(kListRightId, 4, 17, Solid(kListRight));
    RegisterPicture(kListTopId, 4, 3, Solid(kListTop));
    RegisterPicture(kListBottomId, 4, 3, Solid(kListBottom));
    // Each test must begin with the offset at 0, where the closed face's text starts over the cap.
    TestCombo::ForgetTextOffset();
  }
  void TearDown() override {
    ControlsTest::TearDown();
    combo.reset();
    TestCombo::ForgetTextOffset();
  }

  // A drop-down list box with three items, the first selected, skinned the
  // way the main window skins its boxes.
  TestCombo& MakeCombo(bool bitmaps = true) {
    HWND window = dialog->AddChild("ComboBox", "", CBS_DROPDOWNLIST, kPlace, kId);
    combo = std::make_unique<TestCombo>();
    EXPECT_TRUE(combo->SubclassWindow(window));
    // Index -1 sets the height of the selection field, the closed face, to the 21 rows the bitmaps
    // are drawn at.
    combo->SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), kFaceHeight);
    for (const char* item : {"Alpha", "Beta", "Gamma"}) combo->AddString(item);
    combo->SetCurSel(0);
    // MakeCombo(false) sets only the colours, which leaves a box that paints just its fill and
    // text.
    if (bitmaps) {
      combo->SetComboBitmaps(kLeftId, kRightId, kMiddleId);
      combo->SetListBitmaps(kListLeftId, kListRightId, kListTopId, kListBottomId);
    }
    combo->SetHighlightColours(kHighlightBack, kHighlightText);
    combo->SetNormalColours(kNormalBack, kNormalText);
    // Lets the pending paint run, so pixel reads see the finished face.
    Flush();
    return *combo;
  }
  HWND List() const {
    COMBOBOXINFO info;
    GetComboBoxInfo(combo->m_hWnd, &info);
    return info.hwndList;
  }
  // Opens the list and lets it paint, which captures it.
  void Drop() {
    // When the list paints, it asks the box for colours with WM_CTLCOLORLISTBOX; that request is
    // where the box captures it.
    combo->ShowDropDown(TRUE);
    Flush();
  }
  void RepaintBox() {
    combo->Invalidate(TRUE);
    combo->UpdateWindow();
  }
  RECT ListClient() const {
    RECT r;
    ::GetClientRect(List(), &r);
    return r;
  }

  std::unique_ptr<TestCombo> combo;
};

TEST_F(BitComboBoxTest, ClosedFaceIsCapsMiddleAndTheBackgroundFill) {
  TestCombo& box = MakeCombo();
  const HWND w = box.m_hWnd;
  // Only rows near the top and bottom are checked here. Middle rows of the cap may carry text
  // while the offset is still 0.
  for (int y : {0, 2, 18, 20}) {
    for (int x = 0; x < kCapWidth; ++x) EXPECT_EQ(Pixel(w, x, y), kLeftCap) << x << "," << y;
  }
  for (int y = 0; y < kFaceHeight; ++y) {
    for (int x = kWidth - kRightWidth; x < kWidth; ++x) ASSERT_EQ(Pixel(w, x, y), kRightPart) << x << "," << y;
    // Right of the text: the middle shows in 3 rows at the top and 8 at the bottom.
    for (int x = 70; x < kWidth - kRightWidth; ++x) {
      // The fill covers rows 3 to 12. Row 2 and row 13 (21 - 8) must show the middle bitmap.
      const COLORREF expected = y < 3 || y >= kFaceHeight - 8 ? kMiddle : kNormalBack;
      ASSERT_EQ(Pixel(w, x, y), expected) << x << "," << y;
    }
  }
  // Until a list has been painted the text starts at the box's left edge, over the cap.
  const RECT text = InkBox(w, RECT{0, 0, 70, kFaceHeight}, {kLeftCap, kMiddle, kNormalBack});
  ASSERT_FALSE(Empty(text));
  EXPECT_LT(text.left, kCapWidth);
  EXPECT_EQ(TestCombo::TextOffset(), 0);
}

TEST_F(BitComboBoxTest, SettersDoNotRepaint) {
  TestCombo& box = MakeCombo();
  box.SetNormalColours(RGB(1, 2, 3), RGB(4, 5, 6));
  box.SetComboBitmaps(0, 0, 0);
  Flush();
  // The setters only store new values: after Flush the old fill and the cap still show. Only the
  // forced repaint brings in the new fill.
  EXPECT_EQ(Pixel(box.m_hWnd, 90, 8), kNormalBack);
  EXPECT_EQ(Pixel(box.m_hWnd, 2, 1), kLeftCap);
  RepaintBox();
  EXPECT_EQ(Pixel(box.m_hWnd, 90, 8), RGB(1, 2, 3));
}

TEST_F(BitComboBoxTest, WithoutBitmapsOnlyTheFillAndTheTextArePainted) {
  TestCombo& box = MakeCombo(false);
  EXPECT_EQ(Pixel(box.m_hWnd, 100, 8), kNormalBack);
  // Rows 1 and 18 lie outside the fill band. Without bitmaps nothing covers them, so they show the
  // dialog backdrop. Backdrop takes dialog coordinates, hence the kPlace offset.
  EXPECT_EQ(Pixel(box.m_hWnd, 100, 1), Backdrop(kPlace.left + 100, kPlace.top + 1));
  EXPECT_EQ(Pixel(box.m_hWnd, 100, 18), Backdrop(kPlace.left + 100, kPlace.top + 18));
}

TEST_F(BitComboBoxTest, TheListIsCapturedTheFirstTimeItAsksForColours) {
  TestCombo& box = MakeCombo();
  EXPECT_EQ(box.DropListWindow(), nullptr);
  // Not the box's own window, not nothing.
  box.SendMessage(WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(box.m_hWnd));
  box.SendMessage(WM_CTLCOLORLISTBOX, 0, 0);
  EXPECT_EQ(box.DropListWindow(), nullptr);
  const auto ownProcedure = GetWindowLongPtrA(List(), GWLP_WNDPROC);
  Drop();
  EXPECT_EQ(box.DropListWindow(), List());
  // Capture puts the box's procedure in place of the list's.
  EXPECT_NE(GetWindowLongPtrA(List(), GWLP_WNDPROC), ownProcedure);
  // Later requests change nothing.
  box.SendMessage(WM_CTLCOLORLISTBOX, 0, reinterpret_cast<LPARAM>(dialog->m_hWnd));
  EXPECT_EQ(box.DropListWindow(), List());
  // The captured list still works: a pick selects and closes it.
  RECT item;
  SendMessageA(List(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // A point inside item 2, turned to screen coordinates for the click.
  POINT at{item.left + 5, item.top + 2};
  ::ClientToScreen(List(), &at);
  Click(at.x, at.y);
  Flush();
  EXPECT_EQ(box.GetCurSel(), 2);
  EXPECT_FALSE(box.GetDroppedState());
}

TEST_F(BitComboBoxTest, RepaintingTheBoxPaintsTheOpenListInNormalColoursWithEdgesAndTexts) {
  TestCombo& box = MakeCombo();
  Drop();
  RepaintBox();
  const HWND list = List();
  const RECT r = ListClient();
  const int middleY = r.bottom / 2;
  // The side edges are 4 pixels wide and the top and bottom edges 3 tall, as registered. Column 1,
  // row 1, right - 2 and bottom - 2 therefore fall inside them.
  EXPECT_EQ(Pixel(list, 1, middleY), kListLeft);
  EXPECT_EQ(Pixel(list, r.right - 2, middleY), kListRight);
  EXPECT_EQ(Pixel(list, r.right / 2, 1), kListTop);
  EXPECT_EQ(Pixel(list, r.right / 2, r.bottom - 2), kListBottom);
  // The list's client area minus those four edges.
  const RECT inside{4, 3, r.right - 4, r.bottom - 3};
  // Columns from 70 onward lie past every item's text, so they must be pure fill.
  for (LONG y = inside.top; y < inside.bottom; ++y)
    for (LONG x = 70; x < inside.right; ++x) ASSERT_EQ(Pixel(list, x, y), kNormalBack) << x << "," << y;
  // Every item's text, none highlighted, starting past the cap.
  const RECT text = InkBox(list, inside, {kNormalBack});
  ASSERT_FALSE(Empty(text));
  EXPECT_GE(text.left, kCapWidth + 5);
  RECT lastItem;
  SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&lastItem));
  EXPECT_GT(text.bottom, lastItem.top);
  // Painting the list sets the shared offset to the cap width plus 5, here 15.
  EXPECT_EQ(TestCombo::TextOffset(), kCapWidth + 5);
  // From now on the box's text starts there too, and the cap shows whole.
  box.ShowDropDown(FALSE);
  RepaintBox();
  for (int y = 0; y < kFaceHeight; ++y)
    for (int x = 0; x < kCapWidth; ++x) ASSERT_EQ(Pixel(box.m_hWnd, x, y), kLeftCap) << x << "," << y;
  const RECT boxText = InkBox(box.m_hWnd, RECT{0, 0, 70, kFaceHeight}, {kLeftCap, kMiddle, kNormalBack});
  ASSERT_FALSE(Empty(boxText));
  EXPECT_GE(boxText.left, kCapWidth + 5);
}

TEST_F(BitComboBoxTest, AnEmptyListIsFilledAndEdgedButGetsNoText) {
  TestCombo& box = MakeCombo();
  // With no items, the repaint still draws the fill and edges but draws no text.
  box.ResetContent();
  Drop();
  RepaintBox();
  const RECT r = ListClient();
  EXPECT_EQ(Pixel(List(), 1, r.bottom / 2), kListLeft);
  EXPECT_TRUE(Empty(InkBox(List(), RECT{4, 3, r.right - 4, r.bottom - 3}, {kNormalBack})));
}

TEST_F(BitComboBoxTest, OwnerDrawnItemsUseTheHighlightColoursForTheFocusedOne) {
  TestCombo& box = MakeCombo();
  Drop();
  const HWND list = List();
  HDC dc = ::GetDC(list);
  // Builds a DRAWITEMSTRUCT for one item, takes its rectangle from the list, draws it on the
  // list's DC and returns that rectangle.
  auto draw = [&](int index, UINT state) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_COMBOBOX;
    item.itemID = static_cast<UINT>(index);
    item.itemState = state;
    item.hDC = dc;
    item.hwndItem = box.m_hWnd;
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item.rcItem));
    box.DrawItem(&item);
    return item.rcItem;
  };
  const RECT first = draw(0, 0);
  // The first item is drawn plain and the second focused and selected, so each colour pair appears
  // in its own row.
  const RECT second = draw(1, ODS_FOCUS | ODS_SELECTED);
  const RECT r = ListClient();
  EXPECT_EQ(Pixel(list, r.right - 10, (first.top + first.bottom) / 2 + 1), kNormalBack);
  EXPECT_EQ(Pixel(list, r.right - 10, (second.top + second.bottom) / 2), kHighlightBack);
  EXPECT_EQ(Pixel(list, 1, (second.top + second.bottom) / 2), kListLeft);
  EXPECT_EQ(Pixel(list, r.right / 2, 1), kListTop);  // the first item brings the top edge
  // Only pixels that differ from the highlight fill count as text. Some of them must be in the
  // highlight text colour.
  const RECT text = InkBox(list, RECT{4, second.top, r.right - 4, second.bottom}, {kHighlightBack});
  ASSERT_FALSE(Empty(text));
  bool highlightInk = false;
  for (LONG y = text.top; y < text.bottom; ++y)
    for (LONG x = text.left; x < text.right; ++x) highlightInk = highlightInk || Pixel(list, x, y) == kHighlightText;
  EXPECT_TRUE(highlightInk);
  // No item: nothing drawn.
  const COLORREF before = Pixel(list, 20, (second.top + second.bottom) / 2);
  DRAWITEMSTRUCT none;
  // An itemID of -1 means no item. DrawItem must leave the pixels as they were, even with
  // ODS_FOCUS set.
  none.itemID = static_cast<UINT>(-1);
  none.itemState = ODS_FOCUS;
  none.hDC = dc;
  none.rcItem = second;
  box.DrawItem(&none);
  EXPECT_EQ(Pixel(list, 20, (second.top + second.bottom) / 2), before);
  ::ReleaseDC(list, dc);
}

// A window procedure of the list's own, put in before the box captures it.
WNDPROC g_platformListProcedure = nullptr;
// The list's procedure as read at WM_DESTROY, which shows what the box left in place.
LONG_PTR g_procedureAtDestroy = 0;

LRESULT OwnListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before forwarding, so the value is the one in place when destruction reaches the
  // list.
  if (message == WM_DESTROY) g_procedureAtDestroy = GetWindowLongPtrA(list, GWLP_WNDPROC);
  return CallWindowProcA(g_platformListProcedure, list, message, wParam, lParam);
}

TEST_F(BitComboBoxTest, DestroyingTheBoxGivesTheListItsOwnProcedureBack) {
  MakeCombo();
  // Installed before Drop, so the capture replaces this procedure rather than the platform's.
  g_platformListProcedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(List(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnListProcedure)));
  g_procedureAtDestroy = 0;
  Drop();
  ASSERT_NE(GetWindowLongPtrA(List(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&OwnListProcedure));
  const HWND list = List();
  combo->DestroyWindow();
  EXPECT_FALSE(IsWindow(list));
  // By WM_DESTROY the list's own procedure is back, and the box no longer holds a captured list.
  EXPECT_EQ(g_procedureAtDestroy, reinterpret_cast<LONG_PTR>(&OwnListProcedure));
  EXPECT_EQ(combo->DropListWindow(), nullptr);
}

TEST_F(BitComboBoxTest, ABoxMadeByCodeIsAnOwnerDrawnDropDownListWithStrings) {
  TestCombo box;
  // Whatever combo style is passed, Create must yield an owner-drawn variable drop-down list with
  // strings, keeping CBS_SORT.
  ASSERT_TRUE(box.Create(WS_VISIBLE | CBS_DROPDOWN | 0x4 | 0x8 | CBS_SORT, RECT{10, 10, 100, 100}, dialog.get(), 1040));
  // Only the low 16 bits hold the CBS_ styles, so the window styles are masked off before
  // comparing.
  EXPECT_EQ(box.GetStyle() & 0xFFFF, CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS | CBS_SORT);
  EXPECT_NE(box.GetStyle() & WS_CHILD, 0u);
}

TEST_F(BitComboBoxTest, AListBoxAttachedToCBitListBoxPaintsItselfInTheBoxColour) {
  // No colours are set on this list box, yet its whole client area must come out in the same
  // colour as kNormalBack.
  HWND window = dialog->AddChild("ListBox", "", 0, RECT{150, 20, 200, 80}, 1050);
  CBitListBox list;
  ASSERT_TRUE(list.SubclassWindow(window));
  list.AddString("Alpha");
  Flush();
  RECT r;
  list.GetClientRect(&r);
  for (LONG y = 0; y < r.bottom; ++y)
    for (LONG x = 0; x < r.right; ++x) ASSERT_EQ(Pixel(window, x, y), RGB(115, 138, 154)) << x << "," << y;
}

}  // namespace
