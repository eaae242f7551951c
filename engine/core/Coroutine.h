#pragma once
// The coroutine library types under one name: the standard header where the library has it,
// the experimental one of an older libc++ (the browser build's) otherwise.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tarvelo::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace tarvelo::co
#else
#include <experimental/coroutine>
namespace tarvelo::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace tarvelo::co
#endif
