// TListView: rows of text in columns with a header (the system's list view
// in its report view), one row selected at a time, selected across its full
// width. Texts are UTF-8; the control holds them and gives them back.
// Items are counted from 0; column 0 is the item's own text, the columns
// after it its sub-items.
#pragma once

#include <string>

#include "WinControl.h"

enum TAlignment { taLeftJustify, taRightJustify };

class TListView : public TWinControl {
 public:
  explicit TListView(TComponent* owner);

  // Appends a column: caption, width in 96-dpi pixels, alignment. The
  // system's control always aligns column 0 to the left.
  void AddColumn(const std::string& captionUtf8, int width96, TAlignment alignment = taLeftJustify);
  // Appends an item whose column 0 holds text; returns its index. Throws
  // EOutOfResources ("行を挿入できません") when the control has no room.
  int AddItem(const std::string& utf8);
  // Sets the text of one cell of an existing item.
  void SetCell(int item, int column, const std::string& utf8);
  // The text of one cell; "" for a cell that does not exist.
  std::string Cell(int item, int column) const;
  int Count() const;
  void Clear();

  // The selected item, or -1.
  int ItemIndex() const;
  // Selects item (and gives it the focus rectangle); -1 selects none.
  void SetItemIndex(int item);
  // Scrolls until item is in view.
  void MakeVisible(int item);

  // Between BeginUpdate and EndUpdate the control is not redrawn.
  void BeginUpdate();
  void EndUpdate();

  // After another item became the selected one.
  TNotifyEvent OnSelectItem;

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;  // full-row selection
  bool Notification(const NMHDR& header, LRESULT& result) override;  // LVN_ITEMCHANGED

 private:
  int columns_ = 0;
};
