#include "engine/render/gl/world_pass.h"

namespace cc::detail {

struct WorldPass::Impl {
  TextureOf textureOf;
  int drawCalls = 0;
};

std::unique_ptr<WorldPass> WorldPass::create(TextureOf textureOf, std::string* error) {
  (void)error;
  auto impl = std::make_unique<Impl>();
  impl->textureOf = std::move(textureOf);
  return std::unique_ptr<WorldPass>(new WorldPass(std::move(impl)));
}

WorldPass::WorldPass(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorldPass::~WorldPass() = default;

void WorldPass::draw(const WorldDrawList& world, int width, int height) {
  (void)width;
  (void)height;
  impl_->drawCalls = 0;
  glClearColor(world.clearColor.r, world.clearColor.g, world.clearColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int WorldPass::drawCalls() const { return impl_->drawCalls; }

}  // namespace cc::detail
