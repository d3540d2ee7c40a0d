// TEdit (see Edit.h).
#include "vcl/Edit.h"

#include "vcl/VclText.h"

// Wraps the system's EDIT window as a single-line field. The window alone holds the text: getters
// read it back and setters replace it, the UTF-8 ones converting on the way. Suggestions live in a
// separate object, made at the first SetSuggestions.
TEdit::TEdit(TComponent* owner) : TWinControl(owner) { SetTabStop(true); }

TWinControl::CreateParams TEdit::WindowParams() const {
  CreateParams params;
  params.className = L"EDIT";
  params.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
  params.exStyle = WS_EX_CLIENTEDGE;
  return params;
}

// Zero asks the control for its largest limit.
void TEdit::HandleCreated() { SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0); }

std::wstring TEdit::WideText() const { return WindowTextWide(Handle()); }

std::string TEdit::Text() const { return WindowTextUtf8(Handle()); }

void TEdit::SetText(const std::string& utf8) { SetWindowTextW(Handle(), Widen(utf8).c_str()); }

void TEdit::SetWideText(const std::wstring& text) { SetWindowTextW(Handle(), text.c_str()); }

void TEdit::Clear() { SetWindowTextW(Handle(), L""); }

void TEdit::SetSuggestions(const std::vector<std::string>& utf8) {
  // Later calls replace only the list, keeping the one attachment.
  if (!suggestions_) suggestions_.reset(new EditSuggestions(Handle()));
  suggestions_->SetStrings(utf8);
}

std::vector<std::string> TEdit::Suggestions() const {
  return suggestions_ ? suggestions_->Enumerated() : std::vector<std::string>();
}
