// A run of solmina-cli stopped from outside stops as Esc stops the window's
// run: the file in hand is finished (a dry run, which writes nothing, stops
// within it), no later file is opened, the summary says how many were not
// processed, and the exit status tells the stop.
// Until the tool has read its lists (HoldStopsFromHere) nothing is in hand:
// a stop then ends it at once, with the same status, as it ends any
// program that waits on a pipe, a FIFO or a terminal.
//
// POSIX: SIGINT (Ctrl+C), SIGTERM and SIGHUP are caught (unless ignored at
// the start, as nohup asks); after the run the
// tool dies of the same signal, so the shell sees 130, 143 or 129 and a
// script's loop stops too. Windows: Ctrl+C and Ctrl+Break exit 130; closing
// the console, logging off and shutting down exit 129, the close held back
// (as long as the system waits) until the file in hand is done. SIGKILL, or
// a system that stops waiting, can still end the tool anywhere.
#pragma once

#include <string>

// Starts catching the stops above (once, at the program's start); until
// HoldStopsFromHere a stop ends the program at once.
void CatchStopRequests();

// From now on a stop is recorded and waits for the run to look at it
// (once, after CatchStopRequests).
void HoldStopsFromHere();

// True once a stop was asked for. Safe to call at any time.
bool StopRequestedFromOutside();

// What the stop was ("SIGTERM", "Ctrl+C", ...), for the message; "" when none.
std::string StopRequestName();

// Ends the program as the stop asks, when one was asked for: after out and
// err were flushed by the caller. Returns only when no stop was asked for.
void EndAsStopped();

// A write past the file-size limit (ulimit -f) fails with EFBIG instead of
// killing the tool with SIGXFSZ in the middle of a rewrite: the rewrite
// then puts the file's original bytes back, as on a full disk. Nothing to
// do on Windows, which has no such signal. Once, at the program's start.
void FailWritesOverTheSizeLimit();
