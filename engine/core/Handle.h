#pragma once
// Weak references to scene objects and components. A handle reads as empty once its target
// is destroyed, so a component can keep references across frames and scene changes and test
// them before use. Main thread only: the counts are plain integers.
#include <cstdint>
#include <functional>
#include <vector>

namespace tarvelo {

class Tracked;

struct LifeToken {
  Tracked* target = nullptr;
  uint32_t refs = 0;
};

// Base of everything a handle can point at.
class Tracked {
 public:
  Tracked() = default;
  // A copy is a new thing: it shares no handles with its source.
  Tracked(const Tracked&) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { Kill(); }

  LifeToken* Token();

 protected:
  // Empties every handle to this object now (called on destruction).
  void Kill();

 private:
  LifeToken* token_ = nullptr;
};

namespace detail {
void Retain(LifeToken* t);
void Release(LifeToken* t);

// While a template is copied, handles that are copied along with it are pointed at the copies
// of their targets; handles into the template whose target copy does not exist yet are
// remembered and fixed once the whole copy stands.
struct CloneRemap {
  std::function<Tracked*(Tracked*)> lookup;
  std::vector<std::pair<LifeToken**, Tracked*>> pending;
  std::function<bool(Tracked*)> inSource;
};
CloneRemap*& ActiveRemap();
LifeToken* RemapOnCopy(LifeToken* source, LifeToken** slot);
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : token_(target ? static_cast<Tracked*>(target)->Token() : nullptr) {
    detail::Retain(token_);
  }
  Handle(T& target) : Handle(&target) {}
  Handle(const Handle& other) : token_(detail::RemapOnCopy(other.token_, &token_)) { detail::Retain(token_); }
  Handle(Handle&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}
  ~Handle() { detail::Release(token_); }

  Handle& operator=(const Handle& other) {
    if (this != &other) {
      LifeToken* next = other.token_;
      detail::Retain(next);
      detail::Release(token_);
      token_ = next;
    }
    return *this;
  }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      detail::Release(token_);
      token_ = other.token_;
      other.token_ = nullptr;
    }
    return *this;
  }
  Handle& operator=(T* target) { return *this = Handle(target); }
  Handle& operator=(std::nullptr_t) { return *this = Handle(); }

  T* Get() const {
    if (!token_ || !token_->target) return nullptr;
    return static_cast<T*>(token_->target);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Handle(); }

 private:
  LifeToken* token_ = nullptr;
};

// A static single instance (the `ins`, `Instance` and `Ins` fields): a handle that tests can
// empty all at once with ResetSingleInstances().
class SingleInstanceBase {
 public:
  SingleInstanceBase();
  virtual ~SingleInstanceBase();
  SingleInstanceBase(const SingleInstanceBase&) = delete;
  SingleInstanceBase& operator=(const SingleInstanceBase&) = delete;
  virtual void Clear() = 0;
};

template <class T>
class SingleInstance : public SingleInstanceBase {
 public:
  SingleInstance& operator=(T* target) {
    handle_ = target;
    return *this;
  }
  SingleInstance& operator=(std::nullptr_t) {
    handle_ = nullptr;
    return *this;
  }
  T* Get() const { return handle_.Get(); }
  T* operator->() const { return handle_.Get(); }
  T& operator*() const { return *handle_.Get(); }
  explicit operator bool() const { return handle_.Get() != nullptr; }
  bool operator==(const T* other) const { return handle_.Get() == other; }
  void Clear() override { handle_.Reset(); }

 private:
  Handle<T> handle_;
};

// Empties every static single instance and runs every registered static reset (tests).
void ResetSingleInstances();
// Statics that are not handles (cached balances and the like) register a reset here.
void RegisterStaticReset(std::function<void()> reset);

// A static of type T that every runtime reset sets back to T{} (each case of a test starts fresh).
template <class T>
T& ResettingStatic() {
  static T value;
  [[maybe_unused]] static const bool registered = [] {
    RegisterStaticReset([] { value = T{}; });
    return true;
  }();
  return value;
}

}  // namespace tarvelo
