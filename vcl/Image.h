// TImage: a picture; here an icon, drawn at its own size at the top left
// corner (Stretch is kept but does not enlarge an icon).
#pragma once

#include "vcl/WinControl.h"

class TImage : public TWinControl {
 public:
  explicit TImage(TComponent* owner);

  void SetIcon(HICON icon);  // not owned
  HICON Icon() const { return icon_; }
  void SetStretch(bool stretch) { stretch_ = stretch; }
  bool Stretch() const { return stretch_; }

  void Dispatch(TMessage& message) override;

 protected:
  CreateParams WindowParams() const override;
  void WMPaint(TMessage& message);

 private:
  HICON icon_ = nullptr;
  bool stretch_ = false;
};
