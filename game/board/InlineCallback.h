// A small callable kept inside the object that holds it: no heap, so the board can hand landing
// and arrival steps to flights and slides during play without allocating.
#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace fruitcup {

template <class Signature, std::size_t Capacity = 64>
class InlineCallback;

/// Holds any trivially copyable callable of at most `Capacity` bytes (lambdas that capture
/// pointers, handles and numbers by value); empty when default made or made from nullptr.
template <class R, class... A, std::size_t Capacity>
class InlineCallback<R(A...), Capacity> {
  public:
    InlineCallback() = default;
    InlineCallback(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, InlineCallback> && std::is_invocable_r_v<R, F&, A...>)
        InlineCallback(F f) {  // NOLINT: implicit on purpose, like std::function
        static_assert(sizeof(F) <= Capacity, "the callable is too large for this InlineCallback");
        static_assert(alignof(F) <= alignof(std::max_align_t), "the callable is over-aligned");
        static_assert(std::is_trivially_copyable_v<F>,
                      "an InlineCallback keeps only trivially copyable callables");
        ::new (static_cast<void*>(storage_)) F(f);
        invoke_ = [](void* s, A... args) -> R {
            return (*std::launder(static_cast<F*>(s)))(std::forward<A>(args)...);
        };
    }

    explicit operator bool() const { return invoke_ != nullptr; }
    R operator()(A... args) const {
        return invoke_(const_cast<unsigned char*>(storage_), std::forward<A>(args)...);
    }
    void Reset() { invoke_ = nullptr; }

  private:
    alignas(std::max_align_t) unsigned char storage_[Capacity]{};
    R (*invoke_)(void*, A...) = nullptr;
};

}  // namespace fruitcup
