// TListBox and TListBoxStrings (see ListBox.h).
#include "vcl/ListBox.h"

#include "vcl/Exception.h"
#include "textfile/PathText.h"
#include "vcl/VclText.h"

std::string TListBoxStrings::Strings(int index) const {
  if (index < 0 || index >= Count()) return std::string();
  return entries_[static_cast<size_t>(index)];
}

void TListBoxStrings::Add(const std::string& path) {
  // The list style has no LBS_SORT, so LB_ADDSTRING puts the row at the end, and row n on screen
  // stays entries_[n].
  LRESULT at = SendMessageW(owner_.Handle(), LB_ADDSTRING, 0,
                            reinterpret_cast<LPARAM>(fileio::PathForDisplay(path).c_str()));
  // LB_ERR and LB_ERRSPACE are both negative. Throwing before push_back leaves entries_ without an
  // entry that the list refused.
  if (at < 0) throw EOutOfResources("行を挿入できません");
  entries_.push_back(path);
}

void TListBoxStrings::AddAll(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  // The guard's destructor calls EndUpdate even when Add throws below, so redrawing is not left
  // off.
  TListUpdate update(*this);
  std::size_t characters = 0;
  for (const std::string& path : paths) characters += path.size() + 1;  // UTF-16 is never longer
  // LB_INITSTORAGE takes the text room in bytes, each path counted with its closing null: paths of
  // 10 and 20 bytes give 11 + 21 = 32 characters, or 64 bytes.
  SendMessageW(owner_.Handle(), LB_INITSTORAGE, paths.size(), characters * sizeof(wchar_t));
  entries_.reserve(entries_.size() + paths.size());
  for (const std::string& path : paths) Add(path);
}

void TListBoxStrings::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  SendMessageW(owner_.Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0);
  entries_.erase(entries_.begin() + index);
}

void TListBoxStrings::Clear() {
  SendMessageW(owner_.Handle(), LB_RESETCONTENT, 0, 0);
  entries_.clear();
}

// WM_SETREDRAW FALSE stops the list from painting each added entry.
void TListBoxStrings::BeginUpdate() {
  // Only the step from 0 to 1 reaches the control; nested calls just raise the count.
  if (updates_++ == 0) SendMessageW(owner_.Handle(), WM_SETREDRAW, FALSE, 0);
}

// WM_SETREDRAW TRUE, then one repaint of the whole list.
void TListBoxStrings::EndUpdate() {
  // With two nested updates the first call goes from 2 to 1 and returns, and the second reaches 0
  // and repaints. The test for 0 comes first so that an unmatched call cannot take the count below
  // zero.
  if (updates_ == 0 || --updates_ > 0) return;
  SendMessageW(owner_.Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(owner_.Handle(), nullptr, TRUE);
}

TListBox::TListBox(TComponent* owner) : TWinControl(owner), Items(&items_) { SetTabStop(true); }

TWinControl::CreateParams TListBox::WindowParams() const {
  CreateParams params;
  params.className = L"LISTBOX";
  // LBS_NOTIFY makes the control report double clicks, which CommandNotify needs for OnDblClick.
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY |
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
