#include "effects/cursor_texture.h"

#include "engine/app/display.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"

namespace cc {

void CursorTexture::describe(Describe<CursorTexture>& d) {
  d.name("CursorTexture")
      .field("cursorTexture", &CursorTexture::cursorTexture)
      .field("attackTexture", &CursorTexture::attackTexture)
      .field("selectTexture", &CursorTexture::selectTexture)
      .field("mouse", &CursorTexture::mouse)
      .field("cursorMode", &CursorTexture::cursorMode)
      .field("hotSpot", &CursorTexture::hotSpot)
      .field("selectActive", &CursorTexture::selectActive)
      .field("moveActive", &CursorTexture::moveActive);
}

void CursorTexture::toggleMouse(const Picture& image) {
  if (image != cursorTexture && image != attackTexture && image != selectTexture) return;
  engine().service<Display>().setPointerImage(image, hotSpot,
                                              cursorMode == 1 ? PointerMode::ForceSoftware : PointerMode::Auto);
}

void CursorTexture::onFrame() {
  Input& input = engine().service<Input>();
  if (input.buttonDown("Fire1")) selectActive = true;
  if (input.buttonUp("Fire1")) selectActive = false;
  if (input.buttonDown("Fire2")) moveActive = true;
  if (input.buttonUp("Fire2")) moveActive = false;

  hit.reset();
  if (Camera* camera = Camera::main(engine()))
    hit = engine().service<Physics>().rayCast(camera->screenPointToRay(input.pointerPosition()));

  const bool overOutline = hit && hit->collider && hit->collider->tag() == "OutlineHover";
  if (overOutline)
    toggleMouse(attackTexture);
  else if (selectActive)
    toggleMouse(selectTexture);
  else if (moveActive)
    toggleMouse(attackTexture);
  else
    toggleMouse(cursorTexture);
}

}  // namespace cc
