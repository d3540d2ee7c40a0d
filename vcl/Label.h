// TLabel: one line of static text, sized to fit its caption in the form's
// font (the height stays as set). '&' is shown as it is.
#pragma once

#include <string>

#include "vcl/WinControl.h"

class TLabel : public TWinControl {
 public:
  explicit TLabel(TComponent* owner);

  // Sets the text and widens the label to fit it.
  void SetCaption(const std::string& utf8);
  std::string Caption() const { return caption_; }

 protected:
  CreateParams WindowParams() const override;

 private:
  std::string caption_;
};
