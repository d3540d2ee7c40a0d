// TListView: rows of text in columns with a header (the system's list view
// in its report view), one row selected at a time, selected across its full
// width. The control holds no texts: it asks OnData for the text of each
// cell it shows (its owner-data mode), so a list of any length is filled at
// once by setting its count. Texts are UTF-8. Items are counted from 0;
// column 0 is the item's own text, the columns after it its sub-items.
#pragma once

#include <functional>
#include <string>

#include "vcl/WinControl.h"

enum TAlignment { taLeftJustify, taRightJustify };

// The text of one cell, asked for when the control shows it.
using TListDataEvent = std::function<std::string(int item, int column)>;

class TListView : public TWinControl {
 public:
  explicit TListView(TComponent* owner);

  // Appends a column: caption, width in 96-dpi pixels, alignment. The
  // system's control always aligns column 0 to the left.
  void AddColumn(const std::string& captionUtf8, int width96, TAlignment alignment = taLeftJustify);
  // Sets the number of items and draws them all again (the selection goes).
  void SetItemCount(int count);
  int Count() const;
  // The text of one cell as the control gets it from OnData; "" for a
  // cell that does not exist.
  std::string Cell(int item, int column) const;

  // The selected item, or -1.
  int ItemIndex() const;
  // Selects item (and gives it the focus rectangle); -1 selects none.
  void SetItemIndex(int item);
  // Scrolls until item is in view.
  void MakeVisible(int item);
  // The column that takes the width the others leave (-1: none), kept so
  // whenever the control's size changes.
  void SetStretchColumn(int column);
  // The width of a column in display pixels.
  int ColumnWidth(int column) const;

  TListDataEvent OnData;
  // The tooltip of an item (the whole texts its cells may cut); "" for none.
  std::function<std::string(int item)> OnInfoTip;
  // After another item became the selected one.
  TNotifyEvent OnSelectItem;
  // A double click on an item (NM_DBLCLK), after it became the selected one.
  TNotifyEvent OnDblClick;

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;  // full-row selection, tooltips
  void WMSize(TMessage& message) override;  // the stretch column
  // LVN_GETDISPINFOW (a cell's text from OnData), LVN_ITEMCHANGED,
  // LVN_GETINFOTIPW (OnInfoTip) and NM_DBLCLK.
  bool Notification(NMHDR& header, LRESULT& result) override;

 private:
  void Stretch();

  int columns_ = 0;
  int stretchColumn_ = -1;
};
