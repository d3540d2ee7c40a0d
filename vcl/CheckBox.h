// TCheckBox: a check box with its caption at its right. A click (mouse, or
// Space on it) turns the check over, then runs OnClick; SetChecked sets it
// without running OnClick.
#pragma once

#include <string>

#include "vcl/WinControl.h"

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);

  void SetCaption(const std::string& utf8);
  std::string Caption() const;
  bool Checked() const;
  void SetChecked(bool checked);

  TNotifyEvent OnClick;

 protected:
  CreateParams WindowParams() const override;
  void CommandNotify(WORD code) override;  // BN_CLICKED, after the check turned
};
