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

// An off-screen framebuffer with a colour and a depth buffer of its own, the
// way screenshots and benchmarks draw. Bound from its making; freed with it.
class Framebuffer {
 public:
  Framebuffer(int width, int height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;  // owns GL objects of the current context
  Framebuffer& operator=(const Framebuffer&) = delete;

  unsigned id() const { return fbo_; }
  bool complete() const;
  void bind() const;

 private:
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace cc::testing
