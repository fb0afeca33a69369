// The one owner of every handle the program opens: keys, file references,
// kernel handles, tokens, GDI objects, memory from LocalAlloc. It closes what
// it holds when it goes or when something else takes its place, and can be
// handed on (moved), never copied.
#pragma once

namespace platform {

// Traits name the held type, the value that means "none" and how a held
// value is closed:
//   struct Traits {
//     using Type = ...;
//     static Type None();
//     static void Close(Type value);
//   };
template <typename Traits>
class Owned {
 public:
  using Type = typename Traits::Type;

  Owned() = default;
  explicit Owned(Type value) : value_(value) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : value_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Type get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::None(); }
  // Closes what is held and gives the place to a call that returns a new
  // value through a pointer.
  Type* Receive() {
    Reset();
    return &value_;
  }
  // Gives up the value without closing it.
  Type Release() {
    const Type value = value_;
    value_ = Traits::None();
    return value;
  }
  void Reset(Type value = Traits::None()) {
    if (value_ != Traits::None()) Traits::Close(value_);
    value_ = value;
  }

 private:
  Type value_ = Traits::None();
};

}  // namespace platform
