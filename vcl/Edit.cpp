// TEdit (see Edit.h).
#include "Edit.h"

#include "VclText.h"

TEdit::TEdit(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TEdit::WindowParams() const {
  CreateParams params;
  params.className = L"EDIT";
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  params.exStyle = WS_EX_CLIENTEDGE;
  return params;
}

void TEdit::HandleCreated() { SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0); }

std::wstring TEdit::WideText() const {
  int n = GetWindowTextLengthW(Handle());
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(Handle(), &text[0], n + 1)));
  return text;
}

std::string TEdit::Text() const { return Utf8(WideText()); }

void TEdit::SetText(const std::string& utf8) { SetWindowTextW(Handle(), Widen(utf8).c_str()); }

void TEdit::Clear() { SetWindowTextW(Handle(), L""); }
