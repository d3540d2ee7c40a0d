// The POSIX stops: a handler that only records the signal. The run looks at
// the record after each file (between two files nothing is open; a dry run
// also within one), and the program re-raises the signal at its end with
// the default action. Before stops are held, the handler gives the signal
// its default action at once: a read of a list restarts after a handler
// (SA_RESTART), so a recorded stop would wait for the list's writer.
#include <csignal>

#include "cli/StopSignals.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t held = 0;  // HoldStopsFromHere was called

// Only async-signal-safe calls: the re-raised signal is blocked until the
// handler returns, then ends the process as if never caught.
extern "C" void RecordStop(int signal) {
  if (!held) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

// A signal ignored at the start stays ignored: so the caller asked (nohup
// for SIGHUP, a shell's background job for SIGINT).
void CatchStopRequests() {
  struct sigaction action = {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a read or write in progress goes on
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before = {};
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void HoldStopsFromHere() { held = 1; }

bool StopRequestedFromOutside() { return stopSignal != 0; }

std::string StopRequestName() {
  switch (stopSignal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "";
  }
}

void EndAsStopped() {
  const int signal = stopSignal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Ignored, not caught: an ignored signal stays ignored in a program the
// tool starts, and the tool starts none.
void FailWritesOverTheSizeLimit() { std::signal(SIGXFSZ, SIG_IGN); }
