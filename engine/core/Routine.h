#pragma once
// Timed routines written as sequential code:
//
//   Routine Blink() {
//     co_await Wait::Seconds(0.5f);      // game time; stops while the time scale is 0
//     co_await Wait::RealSeconds(1);     // real time
//     co_await Wait::NextFrame();
//     co_await Wait::EndOfFrame();
//     co_await Wait::Until([&] { return done; });
//     co_await Other();                  // runs another routine to its end
//   }
//
// A component starts one with StartRoutine(Blink()). Routines stop when their component's
// object becomes inactive or is destroyed.
#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <utility>

namespace tarvelo {

class Component;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until, Child };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;
    uint64_t frame = 0;
    std::function<bool()> condition;
    uint64_t childId = 0;
    Component* owner = nullptr;

    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& other) noexcept : h_(std::exchange(other.h_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (h_) h_.destroy();
      h_ = std::exchange(other.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }

  // co_await on a routine runs it as a child; the awaiting routine goes on when it ends.
  struct ChildAwaiter {
    Routine* child;
    bool await_ready() const noexcept { return !child->h_; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{this}; }

 private:
  Handle h_;
};

namespace Wait {

struct Awaiter {
  WaitKind kind;
  double amount = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline Awaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
inline Awaiter Seconds(double s) { return {WaitKind::Seconds, s, {}}; }
inline Awaiter RealSeconds(double s) { return {WaitKind::RealSeconds, s, {}}; }
inline Awaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0, {}}; }
inline Awaiter Until(std::function<bool()> condition) { return {WaitKind::Until, 0, std::move(condition)}; }

}  // namespace Wait

using RoutineId = uint64_t;

}  // namespace tarvelo
