#pragma once
// A hidden SDL window with an OpenGL 3.3 core context, for the GL renderer's
// tests and benchmarks on a (virtual) display. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace cc::testing {

class GlWindow {
 public:
  // Null with the reason in *error when there is no display or no 3.3 context.
  static std::unique_ptr<GlWindow> open(int width, int height, std::string* error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;  // owns the window and its context
  GlWindow& operator=(const GlWindow&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void swap();
  // Waits until the GL has drawn everything asked of it.
  void finish();

 private:
  GlWindow() = default;
  void* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace cc::testing
