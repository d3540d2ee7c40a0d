// TForm (see Form.h).
#include "Form.h"

#include <algorithm>

#include "Application.h"
#include "Button.h"
#include "Menus.h"
#include "VclText.h"

namespace {

// The tab stops under parent, in tab order, entering containers.
void CollectTabStops(const TWinControl* parent, std::vector<TWinControl*>& out) {
  std::vector<TWinControl*> children = parent->Controls();
  std::stable_sort(children.begin(), children.end(), [](TWinControl* a, TWinControl* b) {
    // Controls without a tab order (-1) come last.
    return static_cast<unsigned>(a->TabOrder()) < static_cast<unsigned>(b->TabOrder());
  });
  for (TWinControl* child : children) {
    if (!child->CanFocus()) continue;
    if (child->TabStop()) out.push_back(child);
    CollectTabStops(child, out);
  }
}

// The control of ours that holds hwnd (the window itself or an ancestor).
TWinControl* ControlHolding(HWND hwnd) {
  for (; hwnd; hwnd = GetParent(hwnd))
    if (TWinControl* c = TWinControl::FindControl(hwnd)) return c;
  return nullptr;
}

// The first button under parent, in creation order, that can take the
// focus and has the role asked for (Default or Cancel).
TButton* FindButton(const TWinControl* parent, bool (TButton::*role)() const) {
  for (TWinControl* child : parent->Controls()) {
    auto* button = dynamic_cast<TButton*>(child);
    if (button && (button->*role)() && button->CanFocus()) return button;
    if (TButton* inner = FindButton(child, role)) return inner;
  }
  return nullptr;
}

}  // namespace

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

std::string TForm::Caption() const {
  int n = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(GetWindowTextW(Handle(), &text[0], n + 1));
  return Utf8(text);
}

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
  if (showCommand != SW_SHOWMINNOACTIVE) SetForegroundWindow(Handle());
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

void TForm::SelectNext(bool forward) {
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  TWinControl* current = ControlHolding(GetFocus());
  auto it = std::find(stops.begin(), stops.end(), current);
  size_t n = stops.size();
  size_t next;
  if (it == stops.end())
    next = forward ? 0 : n - 1;
  else
    next = (static_cast<size_t>(it - stops.begin()) + (forward ? 1 : n - 1)) % n;
  stops[next]->SetFocus();
}

TButton* TForm::DefaultButton() { return FindButton(this, &TButton::Default); }

TButton* TForm::CancelButton() { return FindButton(this, &TButton::Cancel); }

bool TForm::PreviewKey(WORD key, TShiftState shift) {
  if (!keyPreview_ || !OnKeyDown) return false;
  WORD k = key;
  OnKeyDown(this, k, shift);
  return k == 0;
}

bool TForm::DialogKey(WORD key, TShiftState shift) {
  if (shift.Contains(TShiftState::ssCtrl) || shift.Contains(TShiftState::ssAlt)) return false;
  if (key == VK_TAB) {
    SelectNext(!shift.Contains(TShiftState::ssShift));
    return true;
  }
  if (key == VK_RETURN) {
    auto* focused = dynamic_cast<TButton*>(ControlHolding(GetFocus()));
    TButton* button = focused ? focused : DefaultButton();
    if (!button) return false;
    button->Click();
    return true;
  }
  if (key == VK_ESCAPE && !shift.Contains(TShiftState::ssShift)) {
    TButton* button = CancelButton();
    if (!button) return false;
    button->Click();
    return true;
  }
  return false;
}

void TForm::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE: WMClose(message); break;
    case WM_ACTIVATE: WMActivate(message); break;
    case WM_HSCROLL:
    case WM_VSCROLL: WMScroll(message); break;
    default: TWinControl::Dispatch(message);
  }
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
