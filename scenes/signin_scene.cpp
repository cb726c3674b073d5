#include "scenes/signin_scene.h"

#include <algorithm>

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
  const Place somewhere{};  // placed below, for the player's text size
  const float titleSize = style::kTextDisplay * 0.75f;
  const char* kSubtitle = "Accedi per entrare nella classifica dei cento cubi";
  label(e, &canvas, "Titolo", somewhere, "Cento Cubi", titleSize, kGold).bold = true;
  label(e, &canvas, "Sottotitolo", somewhere, kSubtitle, style::kTextBody, style::kOnDarkSoft);

  const char* captions[] = {"Accedi con il profilo social", "Accedi con l'account del dispositivo",
                            "Gioca senza accedere"};
  const char* names[] = {"AccediSocial", "AccediDispositivo", "GiocaSenzaAccedere"};
  Node* buttons[3];
  for (int i = 0; i < 3; ++i) {
    buttons[i] = &button(e, &canvas, names[i], somewhere, captions[i], i == 0 ? kGold : style::kSurface).node();
    buttons[i]->child("Text")->get<Text>()->fontSize = style::kTextBody;
  }
  Node& social = *buttons[0];
  social.add<FacebookLogin>();
  social.get<Button>()->bindings.push_back(call(social, "FBLogin"));
  Node& device = *buttons[1];
  Text& status = label(e, &canvas, "Stato", {{0.5f, 0}, {0, 150}, {1400, 200}}, "", style::kTextCaption,
                       style::kOnDarkSoft, TextAlign::LowerCenter);
  auto& google = device.add<GoogleLogIn>();
  google.statusText = &status;
  device.get<Button>()->bindings.push_back(call(device, "OnSignInSilently"));
  Node& guest = *buttons[2];
  guest.add<GoToSceneOnClick>().sceneIndex = kMainMenuScene;
  guest.get<Button>()->bindings.push_back(call(guest, "Apri"));

  // From the top: the name, the subtitle, the three ways in, each as tall as
  // its caption's lines at the player's text size; landscape and portrait.
  const float k = textScale(e), gap = style::kGap;
  auto layOut = [&](float width, float height, auto put) {
    const float wide = width - 2 * style::kMargin;
    float captionW = 0;
    for (const char* c : captions) captionW = std::max(captionW, textWidth(c, style::kTextBody, true, k) + 48);
    const float buttonW = std::min(wide, std::max(1100.0f, captionW));
    const float title = textWidth("Cento Cubi", titleSize, true, k) + 20 > wide ? style::kTextTitle : titleSize;
    const float titleH = textHeight(title, k);
    const float subtitleH = textHeight(kSubtitle, style::kTextBody, false, k, wide);
    float y = std::max(style::kMargin, height * 0.12f);
    put("Titolo", Place{{0.5f, 1}, {0, -y}, {wide, titleH}, {0.5f, 1}}, title);
    y += titleH + gap;
    put("Sottotitolo", Place{{0.5f, 1}, {0, -y}, {wide, subtitleH}, {0.5f, 1}}, 0);
    y += subtitleH + 2 * gap;
    for (int i = 0; i < 3; ++i) {
      const float h = std::max(120.0f, textHeight(captions[i], style::kTextBody, true, k, buttonW - 32) + 24);
      put(names[i], Place{{0.5f, 1}, {0, -y}, {buttonW, h}, {0.5f, 1}}, 0);
      y += h + gap;
    }
    put("Stato", Place{{0.5f, 0}, {0, 150}, {wide, 200}}, 0);
  };
  Text* title = canvas.child("Titolo")->get<Text>();
  layOut(1920, 1080, [&](const char* name, const Place& p, float size) {
    UIRect* r = canvas.child(name)->get<UIRect>();
    r->anchorMin = r->anchorMax = p.anchor;
    r->pivot = p.pivot;
    r->anchoredPosition = p.position;
    r->sizeDelta = p.size;
    if (size > 0) title->fontSize = size;
  });
  // In a portrait window: the buttons as wide as the screen, a long caption on two lines.
  portraitCanvas(canvas);
  layOut(1080, 1920, [&](const char* name, const Place& p, float size) {
    portrait(*canvas.child(name), p);
    if (size > 0 && size != title->fontSize) {  // the name a step smaller on a narrow screen
      auto& tall = label(e, &canvas, "TitoloStretto", {}, "Cento Cubi", size, kGold);
      tall.bold = true;
      tall.node().add<ShownIn>().landscape = false;
      portrait(tall.node(), p);
      title->node().add<ShownIn>().portrait = false;
    }
  });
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
