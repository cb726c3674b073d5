#pragma once
// The engine's random source: one per engine, seedable, every draw uniform
// over the range the caller states.

#include <cstdint>
#include <random>

namespace cc {

class Random {
 public:
  explicit Random(uint64_t seed = std::random_device{}()) : gen_(seed) {}
  void seed(uint64_t seed) { gen_.seed(seed); }

  // A whole number from lo to hi, both included. lo > hi returns lo.
  int intBetween(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(gen_);
  }
  // A number from lo (included) to hi (excluded). lo >= hi returns lo.
  float floatBetween(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(gen_);
  }
  double unit() { return std::uniform_real_distribution<double>(0, 1)(gen_); }
  std::mt19937_64& generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

}  // namespace cc
