// See Processors.h. Each system's call is tried first; where it fails (a
// machine of more processors than its mask can hold, a system without one),
// the standard library's count of the machine stands.
#include "engine/Processors.h"

#include <algorithm>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace {

// The processors the system itself says the thread may use, or 0.
unsigned AffinityCount() {
#if defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;  // more processors than a cpu_set_t holds
  return static_cast<unsigned>(CPU_COUNT(&set));
#else
  return 0;
#endif
}

}  // namespace

unsigned ProcessorsAtHand() {
  const unsigned machine = std::thread::hardware_concurrency();
  const unsigned allowed = AffinityCount();
  if (allowed == 0 || machine == 0) return allowed + machine;  // the one that is known, or 0
  return std::min(allowed, machine);
}
