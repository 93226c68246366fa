// The coroutine library types, from <coroutine> where the standard library
// has it and from <experimental/coroutine> where it does not yet (libc++ 14,
// which the web build compiles with), so that tasks have one source for both.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace zamrosa::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace zamrosa::coro
#else
#include <experimental/coroutine>
namespace zamrosa::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace zamrosa::coro
#endif
