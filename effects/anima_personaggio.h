#pragma once
// AnimaPersonaggio: brings the character's figure to life from how its body
// moves. On the figure (a model with the clips "idle", "walk", "run", "jump",
// "land" and "cheer", its Animation on the same node) under the body's
// capsule mover: standing still it idles, walking it walks and running it
// runs, leaving the ground it jumps and touching it again it lands; each
// change cross-fades (no pop). Festeggia() cheers once. The figure turns
// smoothly toward where the body goes (so a step sideways turns it sideways)
// and its feet are set on the ground under it, on slopes too. Main thread only.

#include <glm/glm.hpp>
#include <string>

#include "engine/engine.h"

namespace cc {

class Animation;
class CapsuleMover;

class AnimaPersonaggio : public Component {
 public:
  Ref<CapsuleMover> Corpo;  // the body's mover: taken from the parent when not set
  float Corsa = 5.0f;       // from this speed on it runs
  float Passo = 0.4f;       // below this speed it stands
  float Sfumatura = 0.2f;   // seconds of each cross-fade
  float Giro = 10.0f;       // how fast it turns toward its way (1/s)
  float Piede = 0.35f;      // the most its feet are lowered or raised to meet the ground

  const std::string& clip() const { return clip_; }  // the clip it plays or fades to
  void Festeggia();

  void onStart() override;
  void onLateFrame() override;
  static void describe(Describe<AnimaPersonaggio>& d);

 private:
  void playClip(const std::string& name);
  std::string clip_;
  bool wasGrounded_ = true;
  float busy_ = 0;    // seconds a land or a cheer still plays before the walk takes over
  float facing_ = 0;  // the figure's yaw in its body's frame, radians
};

}  // namespace cc
