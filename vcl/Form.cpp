// TForm (see Form.h): the window, its place and border, its modal loop and
// the messages of a top-level window. Keys are in FormKeys.cpp, scroll bars
// in FormScroll.cpp.
#include "vcl/Form.h"

#include <algorithm>

#include "vcl/Application.h"
#include "vcl/Menus.h"
#include "vcl/VclText.h"

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  TForm* mainForm = Application->MainForm();
  CreateHandle(mainForm ? mainForm->Handle() : nullptr, nullptr);
}

TForm::~TForm() {
  if (font_) DeleteObject(font_);
}

TWinControl::CreateParams TForm::WindowParams() const {
  CreateParams params;
  params.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                 WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
  return params;
}

void TForm::SetCaption(const std::string& utf8) { SetWindowTextW(Handle(), Widen(utf8).c_str()); }

std::string TForm::Caption() const { return WindowTextUtf8(Handle()); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  ApplyStyle();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
  borderIcons_ = icons;
  ApplyStyle();
}

// A dialog frame has a close box and a system menu only.
void TForm::ApplyStyle() {
  LONG style = GetWindowLongW(Handle(), GWL_STYLE);
  LONG exStyle = GetWindowLongW(Handle(), GWL_EXSTYLE);
  style &= ~(WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  exStyle &= ~WS_EX_DLGMODALFRAME;
  if (borderIcons_ & biSystemMenu) style |= WS_SYSMENU;
  if (borderStyle_ == bsSizeable) {
    style |= WS_THICKFRAME;
    if (borderIcons_ & biMinimize) style |= WS_MINIMIZEBOX;
    if (borderIcons_ & biMaximize) style |= WS_MAXIMIZEBOX;
  } else {
    exStyle |= WS_EX_DLGMODALFRAME;
  }
  SetWindowLongW(Handle(), GWL_STYLE, style);
  SetWindowLongW(Handle(), GWL_EXSTYLE, exStyle);
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ApplyBounds();
}

void TForm::SetClientSize(int width, int height) {
  clientWidth_ = width;
  clientHeight_ = height;
  ApplyBounds();
}

// A form's rectangle is on the screen; with a client size set, the outer
// size is what the border and the menu add to it.
void TForm::ApplyBounds() {
  int w = ScaleToDisplay(Width()), h = ScaleToDisplay(Height());
  if (clientWidth_ > 0) {
    RECT r{0, 0, ScaleToDisplay(clientWidth_), ScaleToDisplay(clientHeight_)};
    AdjustWindowRectEx(&r, GetWindowLongW(Handle(), GWL_STYLE), GetMenu(Handle()) != nullptr,
                       GetWindowLongW(Handle(), GWL_EXSTYLE));
    w = r.right - r.left;
    h = r.bottom - r.top;
  }
  SetWindowPos(Handle(), nullptr, ScaleToDisplay(Left()), ScaleToDisplay(Top()), w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::SetFont(const std::string& faceUtf8, int height) {
  HFONT old = font_;
  font_ = CreateFontW(ScaleToDisplay(height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, Widen(faceUtf8).c_str());
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (old) DeleteObject(old);
}

void TForm::SetMenu(TMainMenu* menu) {
  menu_ = menu;
  ::SetMenu(Handle(), menu ? menu->AttachTo(Handle()) : nullptr);
  ApplyBounds();
}

void TForm::SetIcon(HICON icon) {
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void TForm::DoCreate() {
  if (!OnCreate) return;
  try {
    OnCreate(this);
  } catch (const Exception& e) {
    Application->ShowException(&e);
  }
}

// Centred on the screen, or on the main form and then moved back onto the
// screen where it would stand out of it.
POINT TForm::CentredPlace() const {
  RECT r;
  GetWindowRect(Handle(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  RECT around{0, 0, screenW, screenH};
  const TForm* mainForm = Application->MainForm();
  if (position_ == poMainFormCenter && mainForm && mainForm != this) GetWindowRect(mainForm->Handle(), &around);
  const int x = around.left + (around.right - around.left - w) / 2;
  const int y = around.top + (around.bottom - around.top - h) / 2;
  return POINT{std::max(0, std::min(x, screenW - w)), std::max(0, std::min(y, screenH - h))};
}

void TForm::Show(int showCommand) {
  if (!shownBefore_ && position_ != poDesigned) {
    const POINT place = CentredPlace();
    SetWindowPos(Handle(), nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  shownBefore_ = true;
  ShowWindow(Handle(), showCommand);
  const bool activates = showCommand != SW_SHOWMINNOACTIVE && showCommand != SW_SHOWNOACTIVATE &&
                         showCommand != SW_SHOWNA && showCommand != SW_SHOWMINIMIZED;
  if (activates) SetForegroundWindow(Handle());
}

void TForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

void TForm::Close() {
  if (modal_)
    modalResult_ = mrCancel;
  else if (this == Application->MainForm())
    Application->Terminate();
  else
    Hide();
}

TModalResult TForm::ShowModal() {
  if (modal_ || Visible()) throw EInvalidOperation("表示中のウィンドウはモーダルにできません");
  HWND previous = GetActiveWindow();
  std::vector<HWND> disabled = Application->DisableWindowsExcept(Handle());
  modal_ = true;
  modalResult_ = mrNone;
  Show();
  while (modalResult_ == mrNone) {
    Application->HandleMessage();
    if (Application->Terminated()) modalResult_ = mrCancel;
  }
  // The others are enabled before this one hides, so that activation can
  // go back to the window that was active before.
  for (HWND w : disabled) EnableWindow(w, TRUE);
  Hide();
  if (previous && IsWindow(previous)) SetActiveWindow(previous);
  modal_ = false;
  return modalResult_;
}

void TForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE: WMClose(message); break;
    case WM_ACTIVATE: WMActivate(message); break;
    case WM_HSCROLL:
    case WM_VSCROLL: WMScroll(message); break;
    case WM_GETMINMAXINFO: WMGetMinMaxInfo(message); break;
    default: TWinControl::Dispatch(message);
  }
}

// The minimum client size as the outer size the border and the menu make of it.
void TForm::WMGetMinMaxInfo(TMessage& message) {
  TWinControl::Dispatch(message);
  if (minClientWidth_ <= 0 || !Handle()) return;
  RECT r{0, 0, ScaleToDisplay(minClientWidth_), ScaleToDisplay(minClientHeight_)};
  AdjustWindowRectEx(&r, GetWindowLongW(Handle(), GWL_STYLE), GetMenu(Handle()) != nullptr,
                     GetWindowLongW(Handle(), GWL_EXSTYLE));
  auto& info = *reinterpret_cast<MINMAXINFO*>(message.LParam);
  info.ptMinTrackSize.x = r.right - r.left;
  info.ptMinTrackSize.y = r.bottom - r.top;
  message.Result = 0;
}

// Menu commands come with no control handle; the rest are a child's.
void TForm::WMCommand(TMessage& message) {
  if (message.LParam == 0 && HIWORD(message.WParam) == 0 && menu_) {
    if (TMenuItem* item = menu_->FindCommand(LOWORD(message.WParam))) {
      item->Click();
      message.Result = 0;
      return;
    }
  }
  TWinControl::WMCommand(message);
}

void TForm::WMSize(TMessage& message) {
  UpdateScrollBars();
  TWinControl::WMSize(message);
}

// Closing is decided by Close, never by the system's own handling (which
// would destroy the window).
void TForm::WMClose(TMessage& message) {
  Close();
  message.Result = 0;
}

void TForm::WMActivate(TMessage& message) {
  if (LOWORD(message.WParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(Handle(), focus)) savedFocus_ = focus;
    message.Result = 0;
    return;
  }
  if (HIWORD(message.WParam)) return DefaultHandler(message);  // minimised
  if (savedFocus_ && IsChild(Handle(), savedFocus_) && IsWindowEnabled(savedFocus_) &&
      IsWindowVisible(savedFocus_)) {
    ::SetFocus(savedFocus_);
  } else {
    ::SetFocus(Handle());
    SelectNext(true);
  }
  message.Result = 0;
}

