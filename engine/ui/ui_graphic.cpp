#include "engine/engine.h"
#include "engine/ui/ui_describe.h"

namespace cc {

void Graphic::describe(Describe<Graphic>& d) {
  d.name("Graphic");
  ui::describeGraphic(d);
}

void Text::describe(Describe<Text>& d) {
  d.name("Text");
  ui::describeGraphic(d);
  d.field("text", &Text::text)
      .field("fontSize", &Text::fontSize)
      .field("alignment", &Text::alignment)
      .field("bold", &Text::bold)
      .field("outlineWidth", &Text::outlineWidth)
      .field("outlineColor", &Text::outlineColor)
      .field("shadowOffset", &Text::shadowOffset)
      .field("shadowColor", &Text::shadowColor);
}

void Image::describe(Describe<Image>& d) {
  d.name("Image");
  ui::describeGraphic(d);
  d.field("picture", &Image::picture)
      .field("fillAmount", &Image::fillAmount)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("filled", &Image::filled)
      .field("preserveAspect", &Image::preserveAspect)
      .field("cornerRadius", &Image::cornerRadius)
      .field("outlineWidth", &Image::outlineWidth)
      .field("outlineColor", &Image::outlineColor)
      .field("shadowBlur", &Image::shadowBlur)
      .field("shadowOffset", &Image::shadowOffset)
      .field("shadowColor", &Image::shadowColor)
      .field("gradient", &Image::gradient)
      .field("gradientBottom", &Image::gradientBottom)
      .field("ringWidth", &Image::ringWidth);
}

void RawImage::describe(Describe<RawImage>& d) {
  d.name("RawImage");
  ui::describeGraphic(d);
  d.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
}

void CanvasGroup::describe(Describe<CanvasGroup>& d) {
  d.name("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace cc
