#include "ads/game_manager.h"

#include "ads/advertiser.h"

namespace cc {

void GameManager::ShowBanner() { Advertiser::Instance(engine()).ShowBanner(); }
void GameManager::DestroyBanner() { Advertiser::Instance(engine()).DestroyBanner(); }
void GameManager::RequestInterstitial() { Advertiser::Instance(engine()).RequestInterstitial(); }
void GameManager::ShowInterstitial() { Advertiser::Instance(engine()).ShowInterstitial(); }
void GameManager::RequestVideo() { Advertiser::Instance(engine()).RequestVideo(); }
void GameManager::ShowVideo() { Advertiser::Instance(engine()).ShowVideo(); }

void GameManager::describe(Describe<GameManager>& d) {
  d.name("GameManager")
      .method("ShowBanner", &GameManager::ShowBanner)
      .method("DestroyBanner", &GameManager::DestroyBanner)
      .method("RequestInterstitial", &GameManager::RequestInterstitial)
      .method("ShowInterstitial", &GameManager::ShowInterstitial)
      .method("RequestVideo", &GameManager::RequestVideo)
      .method("ShowVideo", &GameManager::ShowVideo);
}

}  // namespace cc
