// TProgressBar: a bar showing Position between Min and Max (0 and 100 at
// first). Values outside the range are kept as set and shown clamped.
//
// Drawing is paced. The native bar redraws itself whole, at once, for every
// new position; a run steps it once per file, and with small files under
// Wine that redraw costs more than the file. So a step forward that comes
// within kDrawInterval of the last drawing is held back from the native
// bar, and a timer hands the latest held position on when the interval is
// over (the next time messages are handled). A step back is drawn at once.
// Every step still reaches the bar's window as PBM_SETPOS (a subclass of
// the window sees each one); Position is always the last value set.
#pragma once

#include <functional>

#include "vcl/WinControl.h"

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner);

  void SetMin(int min);
  void SetMax(int max);
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }

  // Routes PBM_SETPOS and the drawing timer to the wrappers below.
  void Dispatch(TMessage& message) override;

  // Steps forward closer together than this are drawn once per interval.
  static constexpr unsigned kDrawInterval = 40;  // milliseconds

  // The clock the pacing reads, in milliseconds: the system's tick count,
  // unless a test hands in its own (the held step's timer stays real).
  std::function<ULONGLONG()> Clock = [] { return GetTickCount64(); };

 protected:
  CreateParams WindowParams() const override;
  void HandleCreated() override;
  void WMSetPos(TMessage& message);  // draws at once, or holds the step back
  void WMTimer(TMessage& message);   // hands a held step on to the native bar

 private:
  void ApplyRange();
  // Hands PBM_SETPOS to the native bar, which draws it before returning.
  LRESULT Draw(int position);

  int min_ = 0, max_ = 100, position_ = 0;
  int drawn_ = 0;            // the position the native bar holds
  ULONGLONG drawnAt_ = 0;    // when it was handed on (Clock)
  bool held_ = false;        // heldPosition_ waits for the timer
  int heldPosition_ = 0;
  bool timerSet_ = false;
};
