#include "app/centocubi/sdl_display.h"

#include <cstdio>

#include "engine/app/display.h"

namespace cc {

namespace {
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
}  // namespace

bool SdlDisplay::apply(const Display& display) {
  if (display.vSyncCount() != appliedVSync_) {
    appliedVSync_ = display.vSyncCount();
    // Every n-th blank where the driver allows it, else every one.
    vsync_ = appliedVSync_ > 0 && (SDL_GL_SetSwapInterval(appliedVSync_) == 0 || SDL_GL_SetSwapInterval(1) == 0);
    if (appliedVSync_ == 0) SDL_GL_SetSwapInterval(0);
  }
  if (display.pointerImageVersion() != appliedPointer_) {
    appliedPointer_ = display.pointerImageVersion();
    const PointerImage& image = display.pointerImage();
    std::unique_ptr<SDL_Cursor, CursorDeleter> next;
    if (const auto& p = image.picture;
        p && p->width > 0 && p->height > 0 && p->rgba.size() == size_t(p->width) * size_t(p->height) * 4) {
      // SDL copies the pixels into the cursor: the surface may go right after.
      std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(p->rgba.data()), p->width, p->height, 32, p->width * 4, SDL_PIXELFORMAT_RGBA32));
      if (surface) next.reset(SDL_CreateColorCursor(surface.get(), int(image.hotSpot.x), int(image.hotSpot.y)));
      if (!next) std::fprintf(stderr, "centocubi: pointer image %s not used: %s\n", p->name.c_str(), SDL_GetError());
    }
    SDL_SetCursor(next ? next.get() : SDL_GetDefaultCursor());
    cursor_ = std::move(next);  // the old one goes once the new one is set
  }
  if (int(display.pointerCaptured()) != appliedCapture_) {
    appliedCapture_ = int(display.pointerCaptured());
    if (SDL_SetRelativeMouseMode(appliedCapture_ ? SDL_TRUE : SDL_FALSE) != 0 && appliedCapture_)
      std::fprintf(stderr, "centocubi: the pointer cannot be captured: %s\n", SDL_GetError());
  }
  return vsync_;
}

}  // namespace cc
