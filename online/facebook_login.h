#pragma once
// The social-network login button. At creation it initialises the SDK (the
// game pauses behind the SDK's screens) and runs the profile queries when a
// user is already logged in. FBLogin logs in with the read permissions; on a
// login it loads the main menu and exchanges the access token for a sign-in
// service credential in the background, whose completion writes the first
// player record (first_record.h) with the device key "1AvvioDBFF".
// Main thread only.

#include "engine/engine.h"

namespace cc {

class FacebookLogin : public Component {
 public:
  void onCreate() override;
  void FBLogin();
  static void describe(Describe<FacebookLogin>& d);
};

// The two graph queries, their results only logged; nothing when not logged in.
void runProfileQueries(Engine& e, bool loggedIn);

}  // namespace cc
