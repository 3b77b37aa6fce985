// A variable set for the length of a scope and put back on every way out.
#pragma once

namespace meridox {

template <typename T>
class ScopedValue {
  public:
    ScopedValue(T& variable, T value) : variable_(variable), saved_(variable) { variable_ = value; }
    ~ScopedValue() { variable_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

  private:
    T& variable_;
    T saved_;
};

}  // namespace meridox
