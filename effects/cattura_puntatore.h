#pragma once
// CatturaPuntatore: captures the pointer while the world is walked with the
// keys and the pointer turns the character (relative mouse mode: turning never
// stops at the window's edge). It lets the pointer go while something wants it
// free, that is while the map or click-to-move is on (`Vista`), while any of
// `Liberi` is active (the block's prompt and its button), and when its
// component goes (leaving the world). Main thread only.

#include <vector>

#include "engine/engine.h"

namespace cc {

class VistaMappa;

class CatturaPuntatore : public Component {
 public:
  Ref<VistaMappa> Vista;
  std::vector<Ref<Node>> Liberi;

  bool wanted() const;  // whether it should be captured now

  void onEnable() override;
  void onLateFrame() override;
  void onDisable() override;
  static void describe(Describe<CatturaPuntatore>& d);
};

}  // namespace cc
