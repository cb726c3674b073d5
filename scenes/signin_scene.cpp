#include "scenes/signin_scene.h"

#include "online/avvio_facebook.h"
#include "online/avvio_firebase.h"
#include "online/facebook_login.h"
#include "online/firebase_log.h"
#include "online/google_log_in.h"
#include "platform/cloud/cloud.h"
#include "scenes/name_dialog.h"
#include "scenes/portrait.h"
#include "scenes/ui_build.h"

namespace cc {

using namespace build;

void StatoAccesso::onFrame() {
  auto user = engine().service<CloudService>().currentUser();
  std::string name = user ? user->displayName : std::string();
  if (known_ && name == shown_) return;
  known_ = true;
  shown_ = name;
  if (Text* t = get<Text>())
    t->text = user ? "Giochi come " + name : "Giochi senza accedere: i tuoi punti non vanno in classifica";
  if (Text* c = accountCaption.get()) c->text = user ? "Esci dall'account" : "Accedi";
  engine().log().info(user ? "Menu: accesso come " + name : std::string("Menu: gioco senza accesso"));
}

void GoToSceneOnClick::Apri() {
  if (!sceneName.empty())
    engine().scenes().load(sceneName);
  else
    engine().scenes().load(sceneIndex);
}

void GoToSceneOnClick::describe(Describe<GoToSceneOnClick>& d) {
  d.name("GoToSceneOnClick")
      .field("sceneIndex", &GoToSceneOnClick::sceneIndex)
      .field("sceneName", &GoToSceneOnClick::sceneName)
      .method("Apri", &GoToSceneOnClick::Apri);
}

void addBootRouting(Engine& e) {
  e.createNode("AvvioFirebase").add<AvvioFirebase>();
  e.createNode("FirebaseLog").add<FirebaseLog>();
}

void buildSignInScene(Engine& e) {
  useNameDialogForSignIn(e);
  e.createNode("EventSystem").add<EventSystem>();
  e.createNode("AvvioFacebook").add<AvvioFacebook>();

  Node& canvas = screenCanvas(e, kSignInCanvas);
  label(e, &canvas, "Titolo", {{0.5f, 0.82f}, {0, 0}, {1400, 200}}, "Cento Cubi", style::kTextDisplay, kGold).bold =
      true;
  label(e, &canvas, "Sottotitolo", {{0.5f, 0.70f}, {0, 0}, {1500, 80}},
        "Accedi per entrare nella classifica dei cento cubi", style::kTextBody, style::kOnDarkSoft);

  Node& social =
      button(e, &canvas, "AccediSocial", {{0.5f, 0.5f}, {0, 90}, {1100, 120}}, "Accedi con il profilo social", kGold)
          .node();
  social.add<FacebookLogin>();
  social.get<Button>()->bindings.push_back(call(social, "FBLogin"));

  Node& device = button(e, &canvas, "AccediDispositivo", {{0.5f, 0.5f}, {0, -60}, {1100, 120}},
                        "Accedi con l'account del dispositivo", style::kSurface)
                     .node();
  Text& status = label(e, &canvas, "Stato", {{0.5f, 0}, {0, 150}, {1400, 200}}, "", style::kTextCaption,
                       style::kOnDarkSoft, TextAlign::LowerCenter);
  auto& google = device.add<GoogleLogIn>();
  google.statusText = &status;
  device.get<Button>()->bindings.push_back(call(device, "OnSignInSilently"));

  Node& guest = button(e, &canvas, "GiocaSenzaAccedere", {{0.5f, 0.5f}, {0, -210}, {1100, 120}}, "Gioca senza accedere",
                       style::kSurface)
                    .node();
  guest.add<GoToSceneOnClick>().sceneIndex = kMainMenuScene;
  guest.get<Button>()->bindings.push_back(call(guest, "Apri"));

  // In a portrait window: the buttons as wide as the screen, a long caption on two lines.
  portraitCanvas(canvas);
  const float wide = 1080 - 2 * style::kMargin;
  portrait(canvas, "Titolo", {{0.5f, 0.82f}, {0, 0}, {wide, 200}});
  portrait(canvas, "Sottotitolo", {{0.5f, 0.70f}, {0, 0}, {wide, 140}});
  portrait(social, {{0.5f, 0.5f}, {0, 140}, {wide, 150}});
  portrait(device, {{0.5f, 0.5f}, {0, -40}, {wide, 150}});
  portrait(guest, {{0.5f, 0.5f}, {0, -220}, {wide, 150}});
  portrait(status.node(), {{0.5f, 0}, {0, 150}, {wide, 200}});
}

void addAccountButtons(Engine& e, Node& parent, const Place& quickAt, const Place& accountAt, const Place& statusAt) {
  Node& quick = button(e, &parent, "ButtonClassificaVeloce", quickAt, "Classifica veloce", style::kSurface).node();
  quick.add<GoToSceneOnClick>().sceneName = kQuickRankingScene;
  quick.get<Button>()->bindings.push_back(call(quick, "Apri"));

  Node& out = button(e, &parent, "ButtonEsciAccount", accountAt, "Esci dall'account", style::kSurface).node();
  out.add<GoogleLogIn>();
  out.get<Button>()->bindings.push_back(call(out, "OnSignOut"));

  Node& who = uiNode(e, "StatoAccesso", &parent, statusAt);  // two lines at most
  textOn(who, "", style::kTextCaption, kPaper, TextAlign::MiddleLeft);
  who.add<StatoAccesso>().accountCaption = out.find("Text")->get<Text>();
}

}  // namespace cc
