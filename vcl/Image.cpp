// TImage (see Image.h).
#include "vcl/Image.h"

// Draws an icon on WM_PAINT; SetIcon only stores the handle and invalidates the window.
TImage::TImage(TComponent* owner) : TWinControl(owner) {}

TWinControl::CreateParams TImage::WindowParams() const {
  CreateParams params;
  params.style = WS_CHILD | WS_VISIBLE;
  return params;
}

void TImage::SetIcon(HICON icon) {
  icon_ = icon;
  InvalidateRect(Handle(), nullptr, TRUE);
}

void TImage::Dispatch(TMessage& message) {
  if (message.Msg == WM_PAINT) return WMPaint(message);
  TWinControl::Dispatch(message);
}

void TImage::WMPaint(TMessage& message) {
  PAINTSTRUCT ps;
  // Needed even without an icon: until the region is validated, WM_PAINT keeps coming.
  HDC dc = BeginPaint(Handle(), &ps);
  // Zero sizes without DI_DEFAULTSIZE keep the icon's own size.
  if (icon_) DrawIconEx(dc, 0, 0, icon_, 0, 0, 0, nullptr, DI_NORMAL);
  EndPaint(Handle(), &ps);
  message.Result = 0;
}
