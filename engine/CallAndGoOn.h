// How a walk over a text asks its callback whether to go on: a callback
// that returns bool answers (false stops the walk), any other goes on. The
// searches and the replace loops all ask this way.
#pragma once

#include <type_traits>
#include <utility>

// Calls f(args...) and says whether a walk goes on: f's own answer when it
// returns bool (false stops the walk), else true.
template <class F, class... Args>
bool CallAndGoOn(F& f, Args&&... args) {
  if constexpr (std::is_same_v<std::invoke_result_t<F&, Args...>, bool>) {
    return f(std::forward<Args>(args)...);
  } else {
    f(std::forward<Args>(args)...);
    return true;
  }
}
