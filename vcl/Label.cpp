// TLabel (see Label.h).
#include "vcl/Label.h"

#include "vcl/VclText.h"

TLabel::TLabel(TComponent* owner) : TWinControl(owner) {}

TWinControl::CreateParams TLabel::WindowParams() const {
  CreateParams params;
  params.className = L"STATIC";
  params.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  return params;
}

// The width is measured in display pixels and kept in 96-dpi pixels, as
// every designed size is.
void TLabel::SetCaption(const std::string& utf8) {
  caption_ = utf8;
  std::wstring text = Widen(utf8);
  SetWindowTextW(Handle(), text.c_str());
  HDC dc = GetDC(Handle());
  HFONT font = FontHandle();
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
  int width96 = MulDiv(size.cx, 96, ScaleToDisplay(96));
  if (ScaleToDisplay(width96) < size.cx) ++width96;
  SetBounds(Left(), Top(), width96, Height());
}
