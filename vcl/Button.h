// TButton: a push button. A click (mouse, Space, Enter on it, Enter in a
// form whose default button it is, or Esc in a form whose cancel button it
// is) sets the form's ModalResult to the button's ModalResult when that is
// not mrNone, then runs OnClick.
#pragma once

#include <string>

#include "vcl/WinControl.h"

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);

  void SetCaption(const std::string& utf8);
  std::string Caption() const;
  // The default button of its form answers Enter and is drawn as such.
  void SetDefault(bool isDefault);
  bool Default() const { return default_; }
  // The cancel button of its form answers Esc.
  void SetCancel(bool isCancel) { cancel_ = isCancel; }
  bool Cancel() const { return cancel_; }
  void SetModalResult(int result) { modalResult_ = result; }
  int ModalResult() const { return modalResult_; }

  TNotifyEvent OnClick;
  void Click();

 protected:
  CreateParams WindowParams() const override;
  void CommandNotify(WORD code) override;  // BN_CLICKED

 private:
  bool default_ = false;
  bool cancel_ = false;
  int modalResult_ = 0;
};
