#pragma once
// How a stand-in identity SDK asks the player who they are: a dialog in the
// game's own UI (the sign-in scene installs one) that asks for a display name.
// `done` gets the name the player confirmed, or none when they cancelled (or
// the dialog went away with its scene). Main thread only.

#include <functional>
#include <optional>
#include <string>

namespace cc {

struct AccountPromptRequest {
  std::string title;    // what the dialog says it signs in to
  std::string confirm;  // the confirming button's caption
};

using AccountPromptDone = std::function<void(std::optional<std::string> displayName)>;
using AccountPrompt = std::function<void(const AccountPromptRequest& request, AccountPromptDone done)>;

// The name as an account keeps it: blanks trimmed at both ends, runs of blanks
// made one, control characters dropped. Empty when nothing is left.
std::string cleanDisplayName(const std::string& typed);

}  // namespace cc
