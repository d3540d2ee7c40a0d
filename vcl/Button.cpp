// TButton (see Button.h).
#include "vcl/Button.h"

#include "vcl/Form.h"
#include "vcl/VclText.h"

TButton::TButton(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TButton::WindowParams() const {
  CreateParams params;
  params.className = L"BUTTON";
  // BS_NOTIFY: BN_SETFOCUS and BN_KILLFOCUS, for the default look.
  params.style =
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY | (default_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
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

namespace {

// Draws every button under parent as the default one or not, as look says.
template <class Look>
void DrawDefaultLook(const TWinControl* parent, Look&& look) {
  for (TWinControl* child : parent->Controls()) {
    if (auto* button = dynamic_cast<TButton*>(child))
      SendMessageW(button->Handle(), BM_SETSTYLE, look(*button) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    DrawDefaultLook(child, look);
  }
}

}  // namespace

// A focused button is the one Enter clicks, so it alone is drawn as the
// default; when the focus leaves it, the form's default button is again.
// (The system's dialog manager does this in a dialog; a form is none.)
void TButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
  if (code != BN_SETFOCUS && code != BN_KILLFOCUS) return;
  const TWinControl* root = Root();
  if (code == BN_SETFOCUS)
    DrawDefaultLook(root, [this](const TButton& b) { return &b == this; });
  else
    DrawDefaultLook(root, [](const TButton& b) { return b.Default(); });
}
