// How many processors the calling thread may run on: what a search sized to
// "every processor" is sized by.
//
// That is the thread's affinity where the system keeps one (a container's
// or taskset's share of the machine on Linux, the process's affinity mask
// on Windows), and otherwise the machine's processors. A CPU time quota
// (a cgroup's cpu.max) is not affinity and is not counted here.
#pragma once

// The processors at hand: at least 1 where the system names any, 0 where it
// tells nothing at all.
unsigned ProcessorsAtHand();
