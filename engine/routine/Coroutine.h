// The coroutine library types the routines use, from wherever this compiler's library keeps them:
// <coroutine> in C++20 libraries, <experimental/coroutine> in older ones (libc++ up to version 14,
// the one WebAssembly builds use). Code names them through engine::coro only.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#else
#error "this compiler's library has no coroutine header"
#endif
