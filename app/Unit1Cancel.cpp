// Esc during a run or the preview's pass: the pass stops after the file in
// hand. Esc outside a pass is left alone: it goes on to the focused control
// as it always did.
#include "Unit1.h"

// Esc (without Ctrl or Alt) during a run: the run stops after the file in
// hand. The key is taken only then.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || !Run.Active()) return;
  if (Shift.Contains(TShiftState::ssCtrl) || Shift.Contains(TShiftState::ssAlt)) return;
  Run.RequestStop();
  Key = 0;
}
