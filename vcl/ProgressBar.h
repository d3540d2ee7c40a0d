// TProgressBar: a bar showing Position between Min and Max (0 and 100 at
// first). Values outside the range are kept as set and shown clamped.
#pragma once

#include "WinControl.h"

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);

  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;

 private:
  void ApplyRange();
  int min_ = 0, max_ = 100, position_ = 0;
};
