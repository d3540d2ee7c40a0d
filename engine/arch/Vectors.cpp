// See Vectors.h.
#include "engine/arch/Vectors.h"

bool CpuHasAvx2() {
#ifdef SOLMINA_AVX2
  // Initialised once, even when several threads make the first call together.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}
