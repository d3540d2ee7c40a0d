// The processors a search is sized by follow the share of the machine the
// program is given: its affinity narrowed to one processor, to two, and back
// to what it was (Linux: the calling thread's; Windows: the process's).
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/ParallelListSearch.h"
#include "engine/Processors.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace {

// Per system: the affinity as it is (Current), set (Narrow), the processors
// of a mask each as a mask of its own, lowest first (Each), and two masks'
// processors together (Union).
#if defined(_WIN32)
using Mask = DWORD_PTR;
Mask Current() {
  DWORD_PTR process = 0, system = 0;
  return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}
bool Narrow(Mask mask) { return SetProcessAffinityMask(GetCurrentProcess(), mask) != 0; }
std::vector<Mask> Each(Mask mask) {
  std::vector<Mask> each;
  for (; mask != 0; mask &= mask - 1) each.push_back(mask & (~mask + 1));
  return each;
}
Mask Union(Mask a, Mask b) { return a | b; }
#elif defined(__linux__)
using Mask = cpu_set_t;
Mask Current() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  return set;
}
bool Narrow(const Mask& mask) { return sched_setaffinity(0, sizeof mask, &mask) == 0; }
std::vector<Mask> Each(const Mask& mask) {
  std::vector<Mask> each;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &mask)) continue;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    each.push_back(set);
  }
  return each;
}
Mask Union(Mask a, const Mask& b) {
  CPU_OR(&a, &a, &b);
  return a;
}
#endif

#if defined(_WIN32) || defined(__linux__)
// Puts the affinity back as it was, also when a check stops the test
// midway: the tests after it search on every processor again.
struct AffinityKept {
  Mask before = Current();
  ~AffinityKept() { Narrow(before); }
};

TEST(Processors, FollowTheAffinityGiven) {
  const AffinityKept kept;
  const Mask before = kept.before;
  const std::vector<Mask> each = Each(before);
  ASSERT_FALSE(each.empty());
  const unsigned all = std::min<unsigned>(static_cast<unsigned>(each.size()), std::thread::hardware_concurrency());
  EXPECT_EQ(ProcessorsAtHand(), all);

  struct Case {
    unsigned processors, workers;
  };
  for (const Case c : {Case{1, 0}, Case{2, 1}}) {
    if (each.size() < c.processors) continue;  // a machine of one processor has no share of two
    const Mask narrowed = c.processors == 1 ? each[0] : Union(each[0], each[1]);
    ASSERT_TRUE(Narrow(narrowed));
    EXPECT_EQ(ProcessorsAtHand(), c.processors);
    EXPECT_EQ(ParallelListWalk::WorkersOfThisMachine(), c.workers);
    ASSERT_TRUE(Narrow(before));
  }
  EXPECT_EQ(ProcessorsAtHand(), all);
}
#endif

}  // namespace
