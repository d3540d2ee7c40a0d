// TForm's scroll bars (see Form.h): shown when the client area is smaller
// than the controls that do not stretch with it; scrolling moves every
// control by the offset.
#include <algorithm>

#include "vcl/Form.h"

void TForm::WMScroll(TMessage& message) {
  int bar = message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(Handle(), bar, &si);
  int pos = si.nPos;
  int line = ScaleToDisplay(8);
  switch (LOWORD(message.WParam)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
    case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: break;
  }
  pos = std::max(0, std::min(pos, si.nMax - static_cast<int>(si.nPage) + 1));
  SetScrollPos(Handle(), bar, pos, TRUE);
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = pos;
  Realign();
  message.Result = 0;
}

void TForm::Realign() {
  TWinControl::Realign();
  InvalidateRect(Handle(), nullptr, TRUE);
}

// Shows or hides each scroll bar for the extent of the controls that do not
// stretch in that direction. A bar that appears takes room from the other
// direction, which may then need its bar too.
void TForm::UpdateScrollBars() {
  if (updatingScrollBars_) return;
  updatingScrollBars_ = true;
  int extentW = 0, extentH = 0;
  for (TWinControl* c : Controls()) {
    if (!c->Visible()) continue;
    if ((c->Anchors() & (akLeft | akRight)) != (akLeft | akRight))
      extentW = std::max(extentW, ScaleToDisplay(c->Left() + c->Width()));
    if ((c->Anchors() & (akTop | akBottom)) != (akTop | akBottom))
      extentH = std::max(extentH, ScaleToDisplay(c->Top() + c->Height()));
  }
  RECT rc;
  GetClientRect(Handle(), &rc);
  LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  int barW = GetSystemMetrics(SM_CXVSCROLL), barH = GetSystemMetrics(SM_CYHSCROLL);
  int fullW = rc.right + ((style & WS_VSCROLL) ? barW : 0);
  int fullH = rc.bottom + ((style & WS_HSCROLL) ? barH : 0);
  bool needH = fullW < extentW, needV = fullH < extentH;
  if (needH && !needV) needV = fullH - barH < extentH;
  if (needV && !needH) needH = fullW - barW < extentW;
  int pageW = fullW - (needV ? barW : 0), pageH = fullH - (needH ? barH : 0);

  auto apply = [this](int bar, bool need, int extent, int page, LONG& pos) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (need) {
      pos = std::max(0L, std::min(pos, static_cast<LONG>(extent - page)));
      si.nMax = extent - 1;
      si.nPage = static_cast<UINT>(page);
      si.nPos = pos;
    } else {
      pos = 0;
    }
    SetScrollInfo(Handle(), bar, &si, TRUE);
    ShowScrollBar(Handle(), bar, need);
  };
  apply(SB_HORZ, needH, extentW, pageW, scroll_.x);
  apply(SB_VERT, needV, extentH, pageH, scroll_.y);
  updatingScrollBars_ = false;
}
