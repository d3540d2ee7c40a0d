// TListView (see ListView.h).
#include "ListView.h"

#include <commctrl.h>

#include "Exception.h"
#include "VclText.h"

TListView::TListView(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TListView::WindowParams() const {
  CreateParams params;
  params.className = WC_LISTVIEWW;
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
  params.exStyle = WS_EX_CLIENTEDGE;
  return params;
}

// LVM_SETEXTENDEDLISTVIEWSTYLE: a click anywhere on a row selects it.
void TListView::HandleCreated() {
  SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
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

// LVM_INSERTITEMW after the last item.
int TListView::AddItem(const std::string& utf8) {
  std::wstring text = Widen(utf8);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = Count();
  item.pszText = &text[0];
  const LRESULT at = SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  if (at < 0) throw EOutOfResources("行を挿入できません");
  return static_cast<int>(at);
}

// LVM_SETITEMTEXTW.
void TListView::SetCell(int item, int column, const std::string& utf8) {
  std::wstring text = Widen(utf8);
  LVITEMW cell{};
  cell.iSubItem = column;
  cell.pszText = &text[0];
  SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell));
}

// LVM_GETITEMTEXTW, into a buffer made larger until the text fits.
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

// LVM_GETITEMCOUNT.
int TListView::Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }

// LVM_DELETEALLITEMS.
void TListView::Clear() { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }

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

// WM_SETREDRAW FALSE.
void TListView::BeginUpdate() { SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }

// WM_SETREDRAW TRUE, then one repaint.
void TListView::EndUpdate() {
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

// LVN_ITEMCHANGED with the selected state newly set.
bool TListView::Notification(const NMHDR& header, LRESULT& result) {
  if (header.code != LVN_ITEMCHANGED) return false;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED) &&
      !(change.uOldState & LVIS_SELECTED) && OnSelectItem)
    OnSelectItem(this);
  result = 0;
  return true;
}
