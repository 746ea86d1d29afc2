/*
 * Answers each paint message by filling the whole client area with kBitListBoxColour; no item or
 * text is drawn over it.
 */
#include "controls/bit_list_box.h"

#include "platform/framework/dc.h"

const MessageMap& CBitListBox::ClassMessageMap() {
  static const MessageMap map =
      MessageMapBuilder<CBitListBox>(&CListBox::ClassMessageMap()).OnPaint(&CBitListBox::OnPaint).Build();
  return map;
}

void CBitListBox::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kBitListBoxColour);
}
