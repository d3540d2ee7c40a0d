// Esc during a run or the preview's pass, and the session's end during a
// run: a run stops after the file in hand, the preview's pass (which writes
// nothing) within it. Esc outside a pass is left alone: it goes on to the
// focused control as it always did.
#include "app/Unit1.h"

// Esc (without Ctrl or Alt) during a run: the run stops after the file in
// hand (the preview's pass at once). The key is taken only then.
void TForm1::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (Key != VK_ESCAPE || !Run.Active()) return;
  if (Shift.Contains(TShiftState::ssCtrl) || Shift.Contains(TShiftState::ssAlt)) return;
  Run.RequestStop();
  Key = 0;
}

// The session ends (log off, shut down): these messages reach a run only
// while it lets messages through after a file, so the file in hand is
// already whole. The query is answered yes and stops the run there, as Esc
// does, so that no further file is begun while the session ends; the end
// itself (when it does end) also ends the program, which then shows no box.
void TForm1::WMEndSession(TMessage& Message) {
  if (Message.Msg == WM_QUERYENDSESSION) {
    Run.RequestStop();
    Message.Result = TRUE;
    return;
  }
  if (Message.WParam) {
    Run.RequestStop();
    Application->Terminate();
  }
  Message.Result = 0;
}
