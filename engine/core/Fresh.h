#pragma once
// Running state that a copy must not carry: a press in progress, the id of a listener added at
// run time, a simulation built at creation. A component keeps such members in a Fresh<T>, so its
// own copy stays `= default` and still starts from scratch:
//
//   Fresh<bool> pressed_;          // a copy is not pressed
//   Fresh<int> mission_{-1};       // a copy starts at -1, the value it was declared with
//   Fresh<Steering> steering_;     // a struct: a copy is Steering{}
//
// A copy never takes the other's value: it is the declared start value for numbers, pointers
// and enumerations, a default-constructed T for anything else. Assigning one wrapper to another
// makes the target such a copy too (back to its start).
// Moves keep the value (a vector moving its elements relocates them, it does not copy them).
// The wrapper reads like the value: it converts to T&, takes a T by assignment, and * and ->
// reach the value (for a pointer, what it points at).
#include <type_traits>
#include <utility>

namespace tarvelo {

namespace detail {
// Numbers, pointers and enumerations remember the value they were declared with.
template <class T, bool = std::is_scalar_v<T>>
struct FreshStart {
  FreshStart() = default;
  T Make() const { return T{}; }
};
template <class T>
struct FreshStart<T, true> {
  T start{};
  FreshStart() = default;
  explicit FreshStart(T s) : start(s) {}
  T Make() const { return start; }
};
}  // namespace detail

template <class T>
class Fresh {
 public:
  Fresh() = default;
  // The start value of numbers, pointers and enumerations (what copies begin from).
  Fresh(T start)
    requires std::is_scalar_v<T>
      : value_(start), start_(start) {}
  Fresh(const Fresh& other) : value_(other.start_.Make()), start_(other.start_) {}
  Fresh(Fresh&&) noexcept(std::is_nothrow_move_constructible_v<T>) = default;
  Fresh& operator=(const Fresh& other) {
    if (this != &other) value_ = start_.Make();
    return *this;
  }
  Fresh& operator=(Fresh&&) noexcept(std::is_nothrow_move_assignable_v<T>) = default;
  ~Fresh() = default;

  template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, Fresh> && std::is_assignable_v<T&, U &&>)
  Fresh& operator=(U&& value) {
    value_ = std::forward<U>(value);
    return *this;
  }

  T& operator*()
    requires(!std::is_pointer_v<T>)
  {
    return value_;
  }
  const T& operator*() const
    requires(!std::is_pointer_v<T>)
  {
    return value_;
  }
  T* operator->()
    requires(!std::is_pointer_v<T>)
  {
    return &value_;
  }
  const T* operator->() const
    requires(!std::is_pointer_v<T>)
  {
    return &value_;
  }
  // A pointer reads like the pointer: * and -> reach what it points at.
  std::remove_pointer_t<T>& operator*() const
    requires std::is_pointer_v<T>
  {
    return *value_;
  }
  T operator->() const
    requires std::is_pointer_v<T>
  {
    return value_;
  }
  operator T&() & { return value_; }
  operator const T&() const& { return value_; }

 private:
  T value_{};
  [[no_unique_address]] detail::FreshStart<T> start_;
};

}  // namespace tarvelo
