// TMainMenu, TMenuItem and the shortcut texts (see Menus.h).
#include "vcl/Menus.h"

#include <cstdio>

#include "vcl/VclText.h"

namespace {

// One counter serves all menus, and each TMenuItem takes its id at construction, so FindCommand
// can tell items apart by id alone.
UINT NextCommand() {
  static UINT next = 100;
  return next++;
}

// Searches depth first: a child is tested before its own submenu, and the first match wins. The
// starting item itself is not tested, so a search from the root of a menu cannot return the root.
template <class Match>
TMenuItem* FindItem(TMenuItem* item, Match match) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* child = item->Items(i);
    if (match(child)) return child;
    if (TMenuItem* inner = FindItem(child, match)) return inner;
  }
  return nullptr;
}

std::string KeyName(WORD key) {
  // The virtual-key codes of digits and letters equal their ASCII codes, so the code is its own
  // name.
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  switch (key) {
    case VK_DELETE: return "Del";
    case VK_INSERT: return "Ins";
    case VK_BACK: return "BkSp";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "PgUp";
    case VK_NEXT: return "PgDn";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    default: break;
  }
  // ShortCutToText passes only the low byte, so the longest text is "#255" and fits the buffer.
  // Key code 186, for example, becomes "#186".
  char code[8];
  std::snprintf(code, sizeof code, "#%u", key);
  return code;
}

}  // namespace

TShortCut ShortCut(WORD key, TShiftState shift) {
  // The key fills the low byte and the modifiers use bits above it, so they can be combined with
  // OR: Ctrl+O is 0x4F | 0x4000 = 0x404F.
  TShortCut value = key & 0xFF;
  if (shift.Contains(TShiftState::ssShift)) value |= scShift;
  if (shift.Contains(TShiftState::ssCtrl)) value |= scCtrl;
  if (shift.Contains(TShiftState::ssAlt)) value |= scAlt;
  return value;
}

std::string ShortCutToText(TShortCut shortCut) {
  if (shortCut == 0) return std::string();
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + KeyName(shortCut & 0xFF);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), command_(NextCommand()) {}

void TMenuItem::SetCaption(const std::string& utf8) {
  caption_ = utf8;
  UpdateState();
}

void TMenuItem::SetShortCut(TShortCut shortCut) {
  shortCut_ = shortCut;
  UpdateState();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateState();
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  UpdateState();
}

void TMenuItem::SetRadioItem(bool radio) {
  radio_ = radio;
  UpdateState();
}

bool TMenuItem::EnabledWithParents() const {
  // The walk ends at the menu's root item, whose parent_ is null, so disabling the root disables
  // every item under it as well.
  for (const TMenuItem* item = this; item; item = item->parent_)
    if (!item->enabled_) return false;
  return true;
}

void TMenuItem::Add(TMenuItem* item) {
  item->parent_ = this;
  // Copies whatever menu this item knows now, which is null while its own branch has not joined a
  // root; AttachTo fills those in later. Only the pointer to item is stored.
  item->menu_ = menu_;
  items_.push_back(item);
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

std::wstring TMenuItem::MenuText() const {
  std::string text = caption_;
  // In a Windows menu the text after a tab is set in a column of its own on the right.
  if (shortCut_) text += "\t" + ShortCutToText(shortCut_);
  return Widen(text);
}

void TMenuItem::Build(HMENU menu, UINT position) {
  // UpdateState finds the item through these two fields and does nothing while container_ is null.
  // They are set first so that the call at the end of Build takes effect.
  container_ = menu;
  position_ = position;
  std::wstring text = MenuText();
  UINT flags = MF_STRING | (enabled_ ? MF_ENABLED : MF_GRAYED) | (checked_ ? MF_CHECKED : MF_UNCHECKED);
  if (!items_.empty()) {
    submenu_ = CreatePopupMenu();
    // Recursion fills the submenu before it is hung into its parent. A popup entry passes its
    // submenu handle where a plain item passes its command id.
    for (size_t i = 0; i < items_.size(); ++i) items_[i]->Build(submenu_, static_cast<UINT>(i));
    AppendMenuW(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(submenu_), text.c_str());
  } else if (IsLine()) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  } else {
    AppendMenuW(menu, flags, command_, text.c_str());
  }
  if (radio_) UpdateState();  // the radio look has no AppendMenu flag
}

// A built item is changed in place; the menu bar is drawn again when one
// of its own items changed.
void TMenuItem::UpdateState() {
  // Before Build there is no Windows item to change: the setters only store their values, and
  // Build reads them later.
  if (!container_ || IsLine()) return;
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING | MIIM_STATE | MIIM_FTYPE;
  std::wstring text = MenuText();
  info.dwTypeData = &text[0];
  info.fType = MFT_STRING | (radio_ ? MFT_RADIOCHECK : 0);
  info.fState = (enabled_ ? MFS_ENABLED : MFS_GRAYED) | (checked_ ? MFS_CHECKED : MFS_UNCHECKED);
  // TRUE means position_ is a position, not a command id. That works for submenu entries too,
  // which were appended without command_.
  SetMenuItemInfoW(container_, position_, TRUE, &info);
  if (menu_ && container_ == menu_->bar_ && menu_->window_) DrawMenuBar(menu_->window_);
}

// The root stands for the bar itself and is never built; only its children are. Setting its menu_
// lets items added straight to it inherit the menu.
TMainMenu::TMainMenu(TComponent* owner) : TComponent(owner), root_(new TMenuItem(this)) {
  root_->menu_ = this;
}

TMainMenu::~TMainMenu() {
  // A bar attached to a window is destroyed with it; one never attached here.
  if (bar_ && !window_) DestroyMenu(bar_);
}

HMENU TMainMenu::AttachTo(HWND window) {
  window_ = window;
  if (!bar_) {
    bar_ = CreateMenu();
    // Items added before the menu was attached learn their menu now.
    struct Link {
      static void Walk(TMenuItem* item, TMainMenu* menu) {
        for (int i = 0; i < item->Count(); ++i) {
          item->Items(i)->menu_ = menu;
          Walk(item->Items(i), menu);
        }
      }
    };
    // Reaches every level, because a submenu filled before it was added to the root holds items
    // whose menu_ is still null.
    Link::Walk(root_, this);
    for (int i = 0; i < root_->Count(); ++i) root_->Items(i)->Build(bar_, static_cast<UINT>(i));
  }
  return bar_;
}

TMenuItem* TMainMenu::FindCommand(UINT command) const {
  return FindItem(root_, [command](TMenuItem* item) { return item->Command() == command; });
}

TMenuItem* TMainMenu::FindShortCut(TShortCut shortCut) const {
  // 0 means that an item has no shortcut; without this test the search would return the first such
  // item.
  if (shortCut == 0) return nullptr;
  return FindItem(root_, [shortCut](TMenuItem* item) { return item->ShortCut() == shortCut; });
}
