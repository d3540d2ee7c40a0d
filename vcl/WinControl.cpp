// TWinControl: windows, the handle-to-object map, geometry and focus (see
// WinControl.h). Both window procedures of the layer are here: the one of
// the layer's own window class and the subclass procedure of native
// controls. Each turns a message into a TMessage, hands it to the object's
// Dispatch, and shows an exception that escapes a handler in the
// application's error box instead of letting it cross the system's frames.
#include "vcl/WinControl.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "vcl/Application.h"
#include "vcl/VclText.h"

const wchar_t kLayerWindowClass[] = L"SolminaLayerWindow";

namespace {

// Never destroyed: windows may still be torn down during static destruction.
std::unordered_map<HWND, TWinControl*>& HandleMap() {
  static auto* map = new std::unordered_map<HWND, TWinControl*>;
  return *map;
}

// The native procedure of each native control the layer took over, kept
// apart from HandleMap so that messages sent while a control goes (after
// its object let go of the window) still reach it.
std::unordered_map<HWND, WNDPROC>& NativeProcs() {
  static auto* map = new std::unordered_map<HWND, WNDPROC>;
  return *map;
}

void RegisterLayerClass() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // A window of this class draws along its edges (a panel's bevel): when
  // its size changes it is painted whole, or the edges drawn at the old
  // size stay behind as stray lines.
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TWinControl::OwnWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kLayerWindowClass;
  registered = RegisterClassExW(&wc) != 0;
}

// Child window ids: unique, and clear of IDOK and IDCANCEL.
UINT_PTR NextControlId() {
  static UINT_PTR next = 1000;
  return next++;
}

void ShowEscapedException() {
  try {
    throw;
  } catch (const Exception& e) {
    Application->ShowException(&e);
  } catch (const std::exception& e) {
    Exception wrapped(e.what());
    Application->ShowException(&wrapped);
  }
}

}  // namespace

int ScaleToDisplay(int pixels96) {
  static int dpi = [] {
    HDC screen = GetDC(nullptr);
    int d = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return d > 0 ? d : 96;
  }();
  return MulDiv(pixels96, dpi, 96);
}

TWinControl::TWinControl(TComponent* owner) : TComponent(owner) {}

TWinControl::~TWinControl() {
  for (TWinControl* child : children_) child->parent_ = nullptr;
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  if (handle_) {
    // Messages sent while the window goes reach the system's handling only.
    HandleMap().erase(handle_);
    DestroyWindow(handle_);
  }
}

TWinControl* TWinControl::FindControl(HWND hwnd) {
  auto it = HandleMap().find(hwnd);
  return it == HandleMap().end() ? nullptr : it->second;
}

void TWinControl::SetParent(TWinControl* parent) {
  parent_ = parent;
  parent_->children_.push_back(this);
  CreateHandle(parent_->Handle(), reinterpret_cast<HMENU>(NextControlId()));
  ApplyBounds();
  RecordMargins();
}

void TWinControl::CreateHandle(HWND parentWindow, HMENU menuOrId) {
  CreateParams params = WindowParams();
  const wchar_t* className = params.className;
  if (!className) {
    RegisterLayerClass();
    className = kLayerWindowClass;
  }
  handle_ = CreateWindowExW(params.exStyle, className, params.text.c_str(), params.style, 0, 0, 0,
                            0, parentWindow, menuOrId, GetModuleHandleW(nullptr), this);
  if (!handle_) throw EOutOfResources("ウィンドウを作成できません");
  HandleMap()[handle_] = this;
  if (params.className) {
    // The window's procedure is swapped rather than subclassed through
    // comctl32: its subclasses look their data up in a window property on
    // every message, a round trip to the Wine server each time, which a
    // run sending the bar and the list a message per file pays thousands
    // of times.
    NativeProcs()[handle_] = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlProc)));
    subclassed_ = true;
  }
  if (parent_) {
    if (HFONT font = parent_->FontHandle())
      SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  HandleCreated();
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (!handle_) return;
  ApplyBounds();
  RecordMargins();
}

void TWinControl::SetAnchors(TAnchors anchors) {
  anchors_ = anchors;
  RecordMargins();
}

// The distances kept by the anchors are those of the designed rectangle in
// the parent as it is sized now.
void TWinControl::RecordMargins() {
  if (!parent_ || !parent_->Handle()) return;
  RECT client;
  GetClientRect(parent_->Handle(), &client);
  rightMargin_ = client.right - ScaleToDisplay(left_ + width_);
  bottomMargin_ = client.bottom - ScaleToDisplay(top_ + height_);
}

void TWinControl::ApplyBounds() {
  if (!handle_ || !parent_) return;
  int x = ScaleToDisplay(left_), y = ScaleToDisplay(top_);
  int w = ScaleToDisplay(width_), h = ScaleToDisplay(height_);
  RECT client;
  GetClientRect(parent_->Handle(), &client);
  if (anchors_ & akRight) {
    if (anchors_ & akLeft)
      w = std::max(0, static_cast<int>(client.right) - x - rightMargin_);
    else
      x = client.right - rightMargin_ - w;
  }
  if (anchors_ & akBottom) {
    if (anchors_ & akTop)
      h = std::max(0, static_cast<int>(client.bottom) - y - bottomMargin_);
    else
      y = client.bottom - bottomMargin_ - h;
  }
  POINT offset = parent_->ScrollOffset();
  SetWindowPos(handle_, nullptr, x - offset.x, y - offset.y, w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::Realign() {
  for (TWinControl* child : children_) child->ApplyBounds();
}

bool TWinControl::Enabled() const { return handle_ && IsWindowEnabled(handle_); }

void TWinControl::SetEnabled(bool enabled) {
  if (!enabled) {
    HWND focus = GetFocus();
    if (focus && (focus == handle_ || IsChild(handle_, focus))) {
      TWinControl* root = Root();
      if (root != this) ::SetFocus(root->Handle());
    }
  }
  EnableWindow(handle_, enabled);
}

bool TWinControl::Visible() const {
  return handle_ && (GetWindowLongW(handle_, GWL_STYLE) & WS_VISIBLE);
}

void TWinControl::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE); }

bool TWinControl::CanFocus() const {
  for (const TWinControl* c = this; c && c->parent_; c = c->parent_)
    if (!c->Visible() || !c->Enabled()) return false;
  return true;
}

void TWinControl::SetFocus() { ::SetFocus(handle_); }

bool TWinControl::Focused() const { return handle_ && GetFocus() == handle_; }

TWinControl* TWinControl::Root() {
  TWinControl* c = this;
  while (c->parent_) c = c->parent_;
  return c;
}

void TWinControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case WM_COMMAND: WMCommand(message); break;
    case WM_SIZE: WMSize(message); break;
    case WM_NOTIFY: WMNotify(message); break;
    default: DefaultHandler(message);
  }
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (subclassed_)
    message.Result = CallNative(handle_, message.Msg, message.WParam, message.LParam);
  else
    message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
}

// A notification from a child control goes back to that control's object.
void TWinControl::WMCommand(TMessage& message) {
  TWinControl* child = message.LParam ? FindControl(reinterpret_cast<HWND>(message.LParam)) : nullptr;
  if (!child) return DefaultHandler(message);
  child->CommandNotify(HIWORD(message.WParam));
  message.Result = 0;
}

// A notification from a child control goes back to that control's object;
// one it does not handle (or one from a window of no control of ours, such
// as a list view's header) gets the system's handling.
void TWinControl::WMNotify(TMessage& message) {
  auto* header = reinterpret_cast<NMHDR*>(message.LParam);
  TWinControl* child = header ? FindControl(header->hwndFrom) : nullptr;
  LRESULT result = 0;
  if (child && child != this && child->Notification(*header, result)) {
    message.Result = result;
    return;
  }
  DefaultHandler(message);
}

// Anchored children follow the new size.
void TWinControl::WMSize(TMessage& message) {
  Realign();
  DefaultHandler(message);
}

LRESULT TWinControl::Deliver(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  try {
    Dispatch(message);
  } catch (...) {
    ShowEscapedException();
  }
  return message.Result;
}

LRESULT CALLBACK TWinControl::OwnWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* control = static_cast<TWinControl*>(create->lpCreateParams);
    control->handle_ = hwnd;
    HandleMap()[hwnd] = control;
  }
  TWinControl* control = FindControl(hwnd);
  if (!control) return DefWindowProcW(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // The system destroyed the window (its owner went first): forget it.
    HandleMap().erase(hwnd);
    control->handle_ = nullptr;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
  return control->Deliver(msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = FindControl(hwnd);
  if (msg == WM_NCDESTROY) {
    HandleMap().erase(hwnd);
    if (control) control->handle_ = nullptr;
    const LRESULT result = CallNative(hwnd, msg, wParam, lParam);
    NativeProcs().erase(hwnd);
    return result;
  }
  if (!control) return CallNative(hwnd, msg, wParam, lParam);
  return control->Deliver(msg, wParam, lParam);
}

// The native control's own procedure; DefWindowProc for a window the layer
// never took over.
LRESULT TWinControl::CallNative(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = NativeProcs().find(hwnd);
  if (it == NativeProcs().end()) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return CallWindowProcW(it->second, hwnd, msg, wParam, lParam);
}
