// The Windows stops: a console control handler, which the system calls on a
// thread of its own. Ctrl+C and Ctrl+Break are recorded and the handler
// returns at once. Closing the console, logging off and shutting down end
// the process as soon as the handler returns (on Windows; Wine lets it go
// on), so for them the handler waits until the program has finished the
// file in hand and then ends the process itself, with the program's status:
// one thread ends it, never two with different codes. Before stops are
// held, the handler ends the process at once with the stop's status:
// nothing is in hand, and the main thread may be waiting on a pipe that
// no event would wake. TerminateProcess, not ExitProcess: a thread ended
// inside a read may hold the C runtime's lock of the stream.

#include <windows.h>

#include <cstdlib>

#include "cli/StopSignals.h"

namespace {

volatile LONG stopEvent = -1;  // the control event, -1: none
volatile LONG held = 0;        // HoldStopsFromHere was called
HANDLE finished = nullptr;     // set when the program is about to end

constexpr int kExitInterrupted = 130;  // Ctrl+C, Ctrl+Break: 128 + SIGINT
constexpr int kExitHungUp = 129;       // the console closed: 128 + SIGHUP
constexpr DWORD kHandlerEndsWithinMs = 5000;

// The exit status of a control event.
UINT StatusOf(LONG event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kExitInterrupted : kExitHungUp;
}

// The exit status of the stop recorded first.
UINT StopStatus() { return StatusOf(stopEvent); }

BOOL WINAPI RecordStop(DWORD event) {
  if (!held) TerminateProcess(GetCurrentProcess(), StatusOf(static_cast<LONG>(event)));
  InterlockedCompareExchange(&stopEvent, static_cast<LONG>(event), -1);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
  // The system ends the process when this returns (or when it stops
  // waiting): hold it until the run has stopped after its file.
  if (!finished) return TRUE;  // nothing to wait on: the system's own end
  WaitForSingleObject(finished, INFINITE);
  ExitProcess(StopStatus());
}

}  // namespace

void CatchStopRequests() {
  finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(RecordStop, TRUE);
}

void HoldStopsFromHere() { InterlockedExchange(&held, 1); }

bool StopRequestedFromOutside() { return stopEvent != -1; }

std::string StopRequestName() {
  switch (stopEvent) {
    case CTRL_C_EVENT: return "Ctrl+C";
    case CTRL_BREAK_EVENT: return "Ctrl+Break";
    case CTRL_CLOSE_EVENT: return "the console's closing";
    case CTRL_LOGOFF_EVENT: return "the user's logging off";
    case CTRL_SHUTDOWN_EVENT: return "the system's shutting down";
    default: return "";
  }
}

// A Ctrl+C or Ctrl+Break is ended here. A close is ended by its handler,
// woken here; should it not end the process within a few seconds (it always
// should), the program ends it.
void EndAsStopped() {
  const LONG event = stopEvent;
  if (event == -1) return;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && finished) {
    SetEvent(finished);
    Sleep(kHandlerEndsWithinMs);
  }
  ExitProcess(StopStatus());
}

void FailWritesOverTheSizeLimit() {}
