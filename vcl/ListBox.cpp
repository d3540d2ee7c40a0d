// TListBox and TListBoxStrings (see ListBox.h).
#include "vcl/ListBox.h"

#include <algorithm>

#include "vcl/Exception.h"
#include "textfile/PathText.h"
#include "vcl/VclText.h"

std::string TListBoxStrings::Strings(int index) const {
  if (index < 0 || index >= Count()) return std::string();
  return entries_[static_cast<size_t>(index)];
}

// Measures entries as the list shows them, in its font, through one device
// context for as many entries as come (a folder of 100,000 files costs one).
class EntryMeasure {
 public:
  explicit EntryMeasure(HWND list) : list_(list), dc_(GetDC(list)) {
    const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
    if (dc_ && font) before_ = SelectObject(dc_, font);
  }
  ~EntryMeasure() {
    if (!dc_) return;
    if (before_) SelectObject(dc_, before_);
    ReleaseDC(list_, dc_);
  }
  EntryMeasure(const EntryMeasure&) = delete;
  EntryMeasure& operator=(const EntryMeasure&) = delete;

  // The list draws an entry a few pixels in from its left edge; as much
  // again on the right keeps the last character clear of the edge. 0 when
  // no device context came.
  int Width(const std::wstring& text) const {
    constexpr int kMargins = 6;
    SIZE size{};
    if (!dc_ || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx + kMargins;
  }

 private:
  HWND list_;
  HDC dc_;
  HGDIOBJ before_ = nullptr;
};

void TListBoxStrings::Add(const std::string& path) {
  const EntryMeasure measure(owner_.Handle());
  Add(path, measure);
}

void TListBoxStrings::Add(const std::string& path, const EntryMeasure& measure) {
  const std::wstring shown = fileio::PathForDisplay(path);
  LRESULT at = SendMessageW(owner_.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  if (at < 0) throw EOutOfResources("行を挿入できません");
  entries_.push_back(path);
  widths_.push_back(measure.Width(shown));
  if (!Updating()) ShowWidest();
}

// Told only when the widest changed: the list redraws its scroll bar then.
void TListBoxStrings::ShowWidest() {
  int widest = 0;
  for (int width : widths_) widest = std::max(widest, width);
  if (widest == widest_) return;
  widest_ = widest;
  SendMessageW(owner_.Handle(), LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

void TListBoxStrings::AddAll(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  TListUpdate update(*this);
  std::size_t characters = 0;
  for (const std::string& path : paths) characters += path.size() + 1;  // UTF-16 is never longer
  SendMessageW(owner_.Handle(), LB_INITSTORAGE, paths.size(), characters * sizeof(wchar_t));
  entries_.reserve(entries_.size() + paths.size());
  widths_.reserve(widths_.size() + paths.size());
  const EntryMeasure measure(owner_.Handle());
  for (const std::string& path : paths) Add(path, measure);
}

void TListBoxStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  SendMessageW(owner_.Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  entries_.erase(entries_.begin() + index);
  widths_.erase(widths_.begin() + index);
  if (!Updating()) ShowWidest();
}

void TListBoxStrings::Clear() {
  SendMessageW(owner_.Handle(), LB_RESETCONTENT, 0, 0);
  entries_.clear();
  widths_.clear();
  if (!Updating()) ShowWidest();
}

// WM_SETREDRAW FALSE stops the list from painting each added entry.
void TListBoxStrings::BeginUpdate() {
  // Only the step from 0 to 1 reaches the control; nested calls just raise the count.
  if (updates_++ == 0) SendMessageW(owner_.Handle(), WM_SETREDRAW, FALSE, 0);
}

// WM_SETREDRAW TRUE, then one repaint of the whole list.
void TListBoxStrings::EndUpdate() {
  if (updates_ == 0 || --updates_ > 0) return;
  ShowWidest();
  SendMessageW(owner_.Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(owner_.Handle(), nullptr, TRUE);
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner), Items(&items_) { SetTabStop(true); }

TWinControl::CreateParams TListBox::WindowParams() const {
  CreateParams params;
  params.className = L"LISTBOX";
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                 LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
  params.exStyle = WS_EX_CLIENTEDGE;
  return params;
}

bool TListBox::Selected(int index) const {
  // An index out of range gives LB_ERR (-1), which the comparison turns into false.
  return SendMessageW(Handle(), LB_GETSEL, static_cast<WPARAM>(index), 0) > 0;
}

void TListBox::SetSelected(int index, bool selected) {
  SendMessageW(Handle(), LB_SETCURSEL, selected ? static_cast<WPARAM>(index) : static_cast<WPARAM>(-1), 0);
}

void TListBox::Dispatch(TMessage& message) {
  if (message.Msg == WM_KEYDOWN) return WMKeyDown(message);
  TWinControl::Dispatch(message);
}

void TListBox::CommandNotify(WORD code) {
  if (code == LBN_DBLCLK && OnDblClick) OnDblClick(this);
}

// A handler that sets the key to 0 keeps it from the list.
void TListBox::WMKeyDown(TMessage& message) {
  if (OnKeyDown) {
    WORD key = static_cast<WORD>(message.WParam);
    OnKeyDown(this, key, TShiftState::Current());
    if (key == 0) {
      message.Result = 0;
      return;
    }
    // A key changed by the handler goes back into the message, so the list acts on the
    // replacement.
    message.WParam = key;
  }
  DefaultHandler(message);
}
