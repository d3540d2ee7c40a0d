// TPanel: a framed area holding other controls. Its frame is an outer and
// an inner bevel of one pixel each, raised, lowered or none; the default is
// a raised outer bevel alone. It shows no caption.
#pragma once

#include "vcl/WinControl.h"

enum TPanelBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);

  void SetBevelOuter(TPanelBevel bevel);
  void SetBevelInner(TPanelBevel bevel);
  TPanelBevel BevelOuter() const { return outer_; }
  TPanelBevel BevelInner() const { return inner_; }

  void Dispatch(TMessage& message) override;

 protected:
  CreateParams WindowParams() const override;
  void WMPaint(TMessage& message);  // the bevels

 private:
  TPanelBevel outer_ = bvRaised;
  TPanelBevel inner_ = bvNone;
};
