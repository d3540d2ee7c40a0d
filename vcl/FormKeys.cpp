// TForm's keys (see Form.h): Tab and Shift+Tab through the tab stops, Enter
// for the focused or the default button, Esc for the cancel button, Alt and
// a button's or check box's access letter, and the key preview that the
// form's OnKeyDown gets first.
#include <algorithm>
#include <cwctype>

#include "vcl/Button.h"
#include "vcl/CheckBox.h"
#include "vcl/Form.h"
#include "vcl/VclText.h"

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

// The access letter of a caption (UTF-8): the character after its first
// lone "&" ("&&" is an ampersand shown), upper-cased; 0 when it has none.
wchar_t AccessLetter(const std::string& caption) {
  const std::wstring wide = Widen(caption);
  for (std::size_t i = 0; i + 1 < wide.size(); ++i) {
    if (wide[i] != L'&') continue;
    if (wide[i + 1] != L'&') return static_cast<wchar_t>(std::towupper(wide[i + 1]));
    ++i;  // "&&"
  }
  return 0;
}

// The first button or check box under parent, in creation order, that can
// take the focus and whose caption has letter as its access letter.
TWinControl* FindAccessKey(const TWinControl* parent, wchar_t letter) {
  for (TWinControl* child : parent->Controls()) {
    std::string caption;
    if (auto* button = dynamic_cast<TButton*>(child)) caption = button->Caption();
    if (auto* check = dynamic_cast<TCheckBox*>(child)) caption = check->Caption();
    if (!caption.empty() && child->CanFocus() && AccessLetter(caption) == letter) return child;
    if (TWinControl* inner = FindAccessKey(child, letter)) return inner;
  }
  return nullptr;
}

}  // namespace

bool TForm::AccessKey(WORD key, TShiftState shift) {
  if (!shift.Contains(TShiftState::ssAlt) || shift.Contains(TShiftState::ssCtrl)) return false;
  const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (!letter) return false;
  TWinControl* control = FindAccessKey(this, static_cast<wchar_t>(key));
  if (!control) return false;
  if (auto* button = dynamic_cast<TButton*>(control)) {
    button->Click();
  } else {
    // A check box takes the focus and turns over, as a click on it does.
    control->SetFocus();
    SendMessageW(control->Handle(), BM_CLICK, 0, 0);
  }
  return true;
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
