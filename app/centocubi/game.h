#pragma once
// The game's scenes, set up on an engine: the same for the window and for the
// headless run.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace cc {

class Engine;

struct GameOptions {
  std::filesystem::path assetsDir;  // holds questions/, Images/, Sounds/, fonts/
  std::string questionFile = "questions/cultura_generale.xml";
  // The online service's address ("http://127.0.0.1:8080"); empty: the
  // preference "IndirizzoCloud", and when that is empty too, the embedded cloud.
  std::string cloudUrl;
  // With an online service: a device nobody signed in on signs in there by
  // itself with its own account (a scripted run, which has no player to ask).
  // Otherwise the sign-in scene asks the player, the service being the
  // platform-account provider.
  bool deviceSignIn = false;
  // The device's own cloud, whatever the preferences say (points that stay off the online ranking).
  bool localCloud = false;
  // A player's own question file: the free quiz plays it, and with
  // `ownJourney` the hundred levels too (the engine's data folder is then the
  // journey's own). Empty: the game's own questions.
  std::filesystem::path ownQuestions;
  bool ownJourney = false;
  // Offered by "Le tue domande": plays a file as a journey of its own (the
  // window restarts the game on the journey's folder). Empty: not offered.
  std::function<void(Engine&, const std::filesystem::path&)> playOwnJourney;
  // Where "Le tue domande" looks first; empty: "domande" in the engine's data folder.
  std::filesystem::path ownFilesFolder;
};

// Registers the scenes of the build list and loads the first one.
void setupGame(Engine& engine, const GameOptions& options);

// With an online service: runs what the device's sign-in there hands to the
// main thread until it has ended (signed in, or failed and said so), at most
// `limit`. A scripted run waits for it so that its ends reach the record; a
// player's game does not wait.
void waitForOnlineSignIn(Engine& engine, std::chrono::milliseconds limit);

}  // namespace cc
