// Assertions for the engine's internal invariants.
//
// A failed assertion prints "<file> function:<signature> line:<n>" followed by the failed
// expression on standard error and stops the program. Unlike <cassert> these stay on whatever
// NDEBUG says: a broken invariant inside the engine must never be played on silently.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace engine_assert_detail {

[[noreturn]] inline void Fail(const char *szFile, const char *szFunction, int nLine,
                              const char *szExpression) {
  std::fprintf(stderr, "%s function:%s line:%d\n%s\n", szFile, szFunction, nLine, szExpression);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine_assert_detail

// ENGINE_ASSERT(expr): expr must hold.
#define ENGINE_ASSERT(a)                                                                  \
  ((a) ? static_cast<void>(0)                                                            \
       : engine_assert_detail::Fail(__FILE__, __PRETTY_FUNCTION__, __LINE__, #a))

// ENGINE_ASSERT_BOUND(lo, x, hi): lo <= x <= hi, reported as "(lo) <= (x) && (x) <= (hi)".
#define ENGINE_ASSERT_BOUND(a, b, c)                                                      \
  (((a) <= (b) && (b) <= (c))                                                            \
       ? static_cast<void>(0)                                                            \
       : engine_assert_detail::Fail(__FILE__, __PRETTY_FUNCTION__, __LINE__,              \
                                    "(" #a ") <= (" #b ") && (" #b ") <= (" #c ")"))
