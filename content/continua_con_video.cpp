#include "content/continua_con_video.h"

#include "ads/advertiser.h"
#include "engine/ui/ui.h"
#include "quiz/orv_game_controller.h"

namespace cc {

namespace {

// The facade's hooks live as long as the run; each quiz scene brings a new
// ContinuaConVideo. The relay hooks each facade once and forwards to the one
// that is waiting, so hooks do not pile up scene after scene.
struct VideoRelay {
  Ref<Component> hooked;           // the Advertiser whose hooks point here
  Ref<ContinuaConVideo> listener;  // the continue waiting for its video

  void hook(Advertiser& ads) {
    if (hooked.get() == &ads) return;
    hooked = Ref<Component>(&ads);
    VideoCustomEvents& ev = ads.videoEvents;
    ev.OnAdLoaded.AddListener([this] { forward(&ContinuaConVideo::videoLoaded); });
    ev.OnAdFailedToLoad.AddListener([this] { forward(&ContinuaConVideo::videoFailed); });
    ev.OnAdRewarded.AddListener([this] { forward(&ContinuaConVideo::videoRewarded); });
    ev.OnAdClosed.AddListener([this] { forward(&ContinuaConVideo::videoClosed); });
  }
  void forward(void (ContinuaConVideo::*fn)()) {
    if (ContinuaConVideo* c = listener.get()) (c->*fn)();
  }
};

}  // namespace

void ContinuaConVideo::say(const std::string& text) {
  if (Node* n = message.get()) {
    n->setActive(true);
    if (Text* t = n->get<Text>()) t->text = text;
  }
}

void ContinuaConVideo::lock() {
  if (Button* b = node().get<Button>()) b->interactable = false;
}

void ContinuaConVideo::Continua() {
  if (spent_) {
    say("Hai già usato il video in questa partita");
    return;
  }
  if (state_ != State::Idle) return;  // a video is on its way
  Advertiser& ads = Advertiser::Instance(engine());
  auto& relay = engine().service<VideoRelay>();
  relay.hook(ads);
  relay.listener = Ref<ContinuaConVideo>(this);
  state_ = State::Loading;
  rewarded_ = false;
  say("Caricamento del video…");
  ads.RequestVideo();
  // The stand-in network always answers; a real one may never do.
  const int attempt = ++attempt_;
  Ref<ContinuaConVideo> self(this);
  engine().startRoutine([](Ref<ContinuaConVideo> self, int attempt, float timeout) -> Routine {
    co_await RealSeconds{timeout};
    if (ContinuaConVideo* c = self.get(); c && c->attempt_ == attempt && c->state_ == State::Loading) c->videoFailed();
  }(self, attempt, loadTimeout));
}

void ContinuaConVideo::videoLoaded() {
  if (state_ != State::Loading) return;
  state_ = State::Showing;
  say("");
  Advertiser::Instance(engine()).ShowVideo();
}

void ContinuaConVideo::videoFailed() {
  if (state_ != State::Loading) return;
  state_ = State::Idle;
  say("Video non disponibile, riprova più tardi");
}

void ContinuaConVideo::videoRewarded() {
  if (state_ == State::Showing) rewarded_ = true;
}

// The life comes back when the player is back in the game, not while the video still covers it.
void ContinuaConVideo::videoClosed() {
  if (state_ != State::Showing) return;
  state_ = State::Idle;
  if (!rewarded_) {
    say("Guarda il video fino alla fine per continuare");
    return;
  }
  spent_ = true;
  lock();
  if (Node* n = message.get()) n->setActive(false);
  if (auto* c = controller ? controller->get<OrvGameController>() : nullptr) c->ExtraLife();
}

void ContinuaConVideo::onDestroy() {
  if (auto* relay = engine().findService<VideoRelay>(); relay && relay->listener.get() == this) relay->listener = {};
}

void ContinuaConVideo::describe(Describe<ContinuaConVideo>& d) {
  d.name("ContinuaConVideo")
      .field("controller", &ContinuaConVideo::controller)
      .field("message", &ContinuaConVideo::message)
      .field("loadTimeout", &ContinuaConVideo::loadTimeout)
      .method("Continua", &ContinuaConVideo::Continua);
}

}  // namespace cc
