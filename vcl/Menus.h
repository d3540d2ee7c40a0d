// TMainMenu and TMenuItem: the menu bar of a form, its items, their
// shortcut keys, enabled and checked states.
//
// A caption may mark its access letter with '&'; the caption "-" makes the
// item a separator line (it has no command). A shortcut is stored as
// the key's virtual-key code plus scShift, scCtrl or scAlt, and shown to
// the right of the caption in its key names ("Ctrl+O", "F3", "Ctrl+Del").
// The application offers every key press to the menu of its form before
// the focused control sees it (TApplication): a matching shortcut takes the
// key, and the item's OnClick runs only if the item and every menu above
// it are enabled. A checked item shows a tick, or a dot when it is a radio
// item (one of a group of choices); the menu never checks an item itself:
// the item's OnClick sets the state it stands for.
#pragma once

#include <string>
#include <vector>

#include "vcl/Classes.h"

using TShortCut = WORD;
enum : TShortCut { scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000 };

// The shortcut value of key with the given modifiers.
TShortCut ShortCut(WORD key, TShiftState shift);
// Its text, e.g. "Ctrl+Del"; empty for 0.
std::string ShortCutToText(TShortCut shortCut);

class TMainMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);

  void SetCaption(const std::string& utf8);
  const std::string& Caption() const { return caption_; }
  // True for the separator line (caption "-").
  bool IsLine() const { return caption_ == "-"; }
  void SetShortCut(TShortCut shortCut);
  TShortCut ShortCut() const { return shortCut_; }
  void SetEnabled(bool enabled);
  bool Enabled() const { return enabled_; }
  // True when this item and every menu item above it are enabled.
  bool EnabledWithParents() const;
  void SetChecked(bool checked);
  bool Checked() const { return checked_; }
  // A radio item shows its check as a dot; unchecking the others of its
  // group is left to the caller (SetChecked on each).
  void SetRadioItem(bool radio);
  bool RadioItem() const { return radio_; }

  // Appends item to this item's submenu.
  void Add(TMenuItem* item);
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_[static_cast<size_t>(index)]; }
  TMenuItem* Parent() const { return parent_; }

  TNotifyEvent OnClick;
  // Runs OnClick, when set.
  void Click();

  // The id that the item's WM_COMMAND carries.
  UINT Command() const { return command_; }

 private:
  friend class TMainMenu;
  std::wstring MenuText() const;
  // Puts the item (and its submenu) into menu at position.
  void Build(HMENU menu, UINT position);
  void UpdateState();

  std::string caption_;
  TShortCut shortCut_ = 0;
  bool enabled_ = true;
  bool checked_ = false;
  bool radio_ = false;
  UINT command_;
  TMenuItem* parent_ = nullptr;
  TMainMenu* menu_ = nullptr;
  std::vector<TMenuItem*> items_;
  HMENU container_ = nullptr;  // the menu this item sits in, once built
  UINT position_ = 0;
  HMENU submenu_ = nullptr;
};

class TMainMenu : public TComponent {
 public:
  explicit TMainMenu(TComponent* owner);
  ~TMainMenu() override;

  // The top-level items are the items of this root.
  TMenuItem* Items() const { return root_; }

  // Builds the menu bar for window (the form's SetMenu calls this).
  HMENU AttachTo(HWND window);
  // The item with that command id, or with that shortcut; null if none.
  TMenuItem* FindCommand(UINT command) const;
  TMenuItem* FindShortCut(TShortCut shortCut) const;

 private:
  friend class TMenuItem;
  HWND window_ = nullptr;
  HMENU bar_ = nullptr;
  TMenuItem* root_;
};
