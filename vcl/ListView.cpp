// TListView (see ListView.h).
#include "vcl/ListView.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>

#include "vcl/VclText.h"

TListView::TListView(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TListView::WindowParams() const {
  CreateParams params;
  params.className = WC_LISTVIEWW;
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_OWNERDATA;
  params.exStyle = WS_EX_CLIENTEDGE;
  return params;
}

// LVM_SETEXTENDEDLISTVIEWSTYLE: a click anywhere on a row selects it, and
// an item's tooltip is asked for (LVN_GETINFOTIPW).
void TListView::HandleCreated() {
  const LPARAM styles = LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, static_cast<WPARAM>(styles), styles);
}

void TListView::SetStretchColumn(int column) {
  stretchColumn_ = column;
  Stretch();
}

// LVM_GETCOLUMNWIDTH.
int TListView::ColumnWidth(int column) const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void TListView::WMSize(TMessage& message) {
  TWinControl::WMSize(message);
  Stretch();
}

// LVM_SETCOLUMNWIDTH: the client width (without a vertical scroll bar) less
// the other columns, never below 1/4 of the client width.
void TListView::Stretch() {
  if (stretchColumn_ < 0 || stretchColumn_ >= columns_ || !Handle()) return;
  RECT client;
  GetClientRect(Handle(), &client);
  int others = 0;
  for (int c = 0; c < columns_; ++c)
    if (c != stretchColumn_) others += ColumnWidth(c);
  const int width = std::max<int>(client.right / 4, client.right - others);
  if (width != ColumnWidth(stretchColumn_))
    SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(stretchColumn_), MAKELPARAM(width, 0));
}

// LVM_INSERTCOLUMNW at the end.
void TListView::AddColumn(const std::string& captionUtf8, int width96, TAlignment alignment) {
  std::wstring caption = Widen(captionUtf8);
  LVCOLUMNW column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = alignment == taRightJustify ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = ScaleToDisplay(width96);
  column.pszText = &caption[0];
  column.iSubItem = columns_;
  if (SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(columns_),
                   reinterpret_cast<LPARAM>(&column)) >= 0)
    ++columns_;
}

// LVM_SETITEMCOUNT, which in owner-data mode is the number of items.
void TListView::SetItemCount(int count) {
  SendMessageW(Handle(), LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
}

// LVM_GETITEMCOUNT.
int TListView::Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

// LVM_GETITEMTEXTW (the control asks OnData), into a buffer made larger
// until the text fits.
std::string TListView::Cell(int item, int column) const {
  if (item < 0 || item >= Count() || column < 0 || column >= columns_) return std::string();
  std::wstring buffer(256, L'\0');
  for (;;) {
    LVITEMW cell{};
    cell.iSubItem = column;
    cell.pszText = &buffer[0];
    cell.cchTextMax = static_cast<int>(buffer.size());
    const LRESULT n = SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(item),
                                   reinterpret_cast<LPARAM>(&cell));
    if (static_cast<std::size_t>(n) + 1 < buffer.size()) return Utf8(buffer.substr(0, static_cast<std::size_t>(n)));
    buffer.assign(buffer.size() * 2, L'\0');
  }
}

// LVM_GETNEXTITEM from the start, for a selected item.
int TListView::ItemIndex() const {
  return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// LVM_SETITEMSTATE: the item selected and focused (-1: every item loses both).
void TListView::SetItemIndex(int item) {
  LVITEMW state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = item >= 0 ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  SendMessageW(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

// LVM_ENSUREVISIBLE, scrolled whole into view.
void TListView::MakeVisible(int item) {
  SendMessageW(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

bool TListView::Notification(NMHDR& header, LRESULT& result) {
  result = 0;
  if (header.code == LVN_GETDISPINFOW) {
    // The text is copied into the control's buffer, cut to fit it.
    auto& info = reinterpret_cast<NMLVDISPINFOW&>(header);
    if ((info.item.mask & LVIF_TEXT) && info.item.pszText && info.item.cchTextMax > 0) {
      const std::wstring text = OnData ? Widen(OnData(info.item.iItem, info.item.iSubItem)) : std::wstring();
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax - 1));
      std::wmemcpy(info.item.pszText, text.data(), n);
      info.item.pszText[n] = L'\0';
    }
    return true;
  }
  if (header.code == LVN_GETINFOTIPW) {
    // Replaces the text the control offers (an item's cut label), cut to its buffer.
    auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
    if (OnInfoTip && tip.pszText && tip.cchTextMax > 0) {
      const std::wstring text = Widen(OnInfoTip(tip.iItem));
      const std::size_t n = std::min(text.size(), static_cast<std::size_t>(tip.cchTextMax - 1));
      std::wmemcpy(tip.pszText, text.data(), n);
      tip.pszText[n] = L'\0';
    }
    return true;
  }
  if (header.code == NM_DBLCLK) {
    // Only on an item: a double click on the empty space below the rows is none.
    const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
    if (activate.iItem >= 0 && OnDblClick) OnDblClick(this);
    return true;
  }
  if (header.code == LVN_ITEMCHANGED) {
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
        !(change.uOldState & LVIS_SELECTED) && OnSelectItem)
      OnSelectItem(this);
    return true;
  }
  return false;
}
