#pragma once
// Skips a test in the browser build, saying why: for what only a desktop process has (other
// processes, a display, the machine's devices and limits). The browser suite (tests/web) covers
// the page's side of the same behaviour.
#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define TARVELO_DESKTOP_ONLY(why) GTEST_SKIP() << "desktop only: " << (why)
#else
#define TARVELO_DESKTOP_ONLY(why) static_cast<void>(0)
#endif
