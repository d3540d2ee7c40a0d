// TCheckBox (see CheckBox.h).
#include "vcl/CheckBox.h"

#include "vcl/VclText.h"

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

// BS_AUTOCHECKBOX: the system turns the check over at a click.
TWinControl::CreateParams TCheckBox::WindowParams() const {
  CreateParams params;
  params.className = L"BUTTON";
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  return params;
}

void TCheckBox::SetCaption(const std::string& utf8) { SetWindowTextW(Handle(), Widen(utf8).c_str()); }

std::string TCheckBox::Caption() const { return WindowTextUtf8(Handle()); }

// BM_GETCHECK.
bool TCheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_SETCHECK, which sends no notification.
void TCheckBox::SetChecked(bool checked) {
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::CommandNotify(WORD code) {
  if (code == BN_CLICKED && OnClick) OnClick(this);
}
