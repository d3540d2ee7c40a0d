// TListBox: a single-selection, unsorted list of entries, and its Items.
//
// Entries are file paths in the path form (UTF-8, textfile/PathText.h):
// Items keeps the bytes exactly as added, and the list shows each converted
// to UTF-16. So an entry comes back from Strings byte for byte, whatever the
// display made of it. The list scrolls sideways as far as its widest entry
// reaches: a horizontal scroll bar comes when an entry is wider than the
// list, and goes with the last such entry.
#pragma once

#include <string>
#include <vector>

#include "vcl/WinControl.h"

class TListBox;
class EntryMeasure;  // measures entries in the list's font (ListBox.cpp)

class TListBoxStrings {
 public:
  explicit TListBoxStrings(TListBox& owner) : owner_(owner) {}

  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry at index (0-based); an index out of range gives "".
  std::string Strings(int index) const;
  // Appends an entry. Throws EOutOfResources ("行を挿入できません") when the
  // list has no room left; the entries already there stay.
  void Add(const std::string& path);
  // Appends every path in order, as one update (BeginUpdate ... EndUpdate):
  // the list makes room for all of them first (LB_INITSTORAGE) and is
  // redrawn once, after the last. Throws as Add does; the entries added
  // before the refused one stay.
  void AddAll(const std::vector<std::string>& paths);
  // Removes the entry at index; later entries move up. Out of range: nothing.
  void Delete(int index);
  void Clear();
  // Between BeginUpdate and EndUpdate the list is not redrawn, so adding
  // many entries costs one redraw instead of one each. Calls nest.
  void BeginUpdate();
  void EndUpdate();
  // True between BeginUpdate and its EndUpdate: the list is not redrawn.
  bool Updating() const { return updates_ > 0; }

 private:
  // Appends an entry measured by measure (ListBox.cpp).
  void Add(const std::string& path, const EntryMeasure& measure);
  // The list scrolls as far as the widest entry (LB_SETHORIZONTALEXTENT).
  void ShowWidest();

  TListBox& owner_;
  std::vector<std::string> entries_;
  std::vector<int> widths_;  // of each entry as shown, in pixels
  int widest_ = 0;           // the largest of widths_, as the list was last told
  int updates_ = 0;
};

// Holds a list's redrawing off for a scope (BeginUpdate ... EndUpdate).
class TListUpdate {
 public:
  explicit TListUpdate(TListBoxStrings& items) : items_(items) { items_.BeginUpdate(); }
  ~TListUpdate() { items_.EndUpdate(); }
  TListUpdate(const TListUpdate&) = delete;
  TListUpdate& operator=(const TListUpdate&) = delete;

 private:
  TListBoxStrings& items_;
};

class TListBox : public TWinControl {
 public:
  explicit TListBox(TComponent* owner);

  TListBoxStrings* const Items;
  // Whether the entry at index is selected.
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  void Clear() { Items->Clear(); }

  TNotifyEvent OnDblClick;
  TKeyEvent OnKeyDown;

  void Dispatch(TMessage& message) override;

 protected:
  CreateParams WindowParams() const override;
  void CommandNotify(WORD code) override;  // LBN_DBLCLK
  void WMKeyDown(TMessage& message);       // OnKeyDown, then the list's own keys

 private:
  TListBoxStrings items_{*this};
};
