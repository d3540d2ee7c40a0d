// TButton (see Button.h).
#include "Button.h"

#include "Form.h"
#include "VclText.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TButton::WindowParams() const {
  CreateParams params;
  params.className = L"BUTTON";
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  return params;
}

void TButton::SetCaption(const std::string& utf8) { SetWindowTextW(Handle(), Widen(utf8).c_str()); }

std::string TButton::Caption() const { return WindowTextUtf8(Handle()); }

void TButton::SetDefault(bool isDefault) {
  default_ = isDefault;
  if (Handle()) SendMessageW(Handle(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
  TForm* form = TForm::Of(this);
  if (form && modalResult_ != mrNone) form->SetModalResult(modalResult_);
  if (OnClick) OnClick(this);
}

void TButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}
