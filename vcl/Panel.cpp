// TPanel (see Panel.h).
#include "vcl/Panel.h"

namespace {
// One bevel of one pixel around rect, which then shrinks by it.
void DrawBevel(HDC dc, RECT& rect, TPanelBevel bevel) {
  if (bevel == bvNone) return;
  // These brushes belong to the system and must not be deleted.
  HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT), dark = GetSysColorBrush(COLOR_BTNSHADOW);
  HBRUSH topLeft = bevel == bvRaised ? light : dark;
  HBRUSH bottomRight = bevel == bvRaised ? dark : light;
  RECT top{rect.left, rect.top, rect.right, rect.top + 1};
  RECT left{rect.left, rect.top, rect.left + 1, rect.bottom};
  // FillRect leaves out the right and bottom edges, so for a 100 by 50 area this is row 49. Drawn
  // after the top and left lines, the bottom and right lines own the corners they share.
  RECT bottom{rect.left, rect.bottom - 1, rect.right, rect.bottom};
  RECT right{rect.right - 1, rect.top, rect.right, rect.bottom};
  FillRect(dc, &top, topLeft);
  FillRect(dc, &left, topLeft);
  FillRect(dc, &bottom, bottomRight);
  FillRect(dc, &right, bottomRight);
  InflateRect(&rect, -1, -1);
}
}  // namespace

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

TWinControl::CreateParams TPanel::WindowParams() const {
  CreateParams params;
  // WS_CLIPCHILDREN keeps the panel's painting off the controls it holds.
  params.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  // Lets Tab navigation in a dialog go into the panel's children.
  params.exStyle = WS_EX_CONTROLPARENT;
  return params;
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  outer_ = bevel;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TPanel::SetBevelInner(TPanelBevel bevel) {
  inner_ = bevel;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TPanel::Dispatch(TMessage& message) {
  if (message.Msg == WM_PAINT) return WMPaint(message);
  TWinControl::Dispatch(message);
}

void TPanel::WMPaint(TMessage& message) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(Handle(), &ps);
  RECT rect;
  GetClientRect(Handle(), &rect);
  // The order matters: the outer bevel shrinks rect by a pixel on each side, and the inner one is
  // drawn in what remains. With bvNone rect stays as it is.
  DrawBevel(dc, rect, outer_);
  DrawBevel(dc, rect, inner_);
  EndPaint(Handle(), &ps);
  message.Result = 0;
}
