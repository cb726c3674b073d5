#pragma once
// The login dialog of the local identity stand-ins, in the game's own UI: a
// title, a name field (focused at once), the confirming button and "Annulla".
// The player's confirmed name (or none, when they cancel or the dialog's
// scene goes) reaches the stand-in, which signs that name in.
// Main thread only; for scene builders.

#include "engine/engine.h"
#include "engine/ui/text_field.h"
#include "platform/identity/account_prompt.h"

namespace cc {

inline constexpr const char* kNameDialog = "DialogoNome";
inline constexpr int kNameLimit = 24;  // characters of a display name

// On the dialog's root: answers once, then the dialog goes.
class NameDialog : public Component {
 public:
  Ref<TextField> field;
  Ref<Text> hint;
  void Conferma();
  void Annulla();
  void onDestroy() override;
  void setDone(AccountPromptDone done) { done_ = std::move(done); }
  void submittedConnection(Connection c) { submitted_ = std::move(c); }
  static void describe(Describe<NameDialog>& d);

 private:
  void answer(std::optional<std::string> name);
  AccountPromptDone done_;
  Connection submitted_;
};

// Shows the dialog over the current scene (an event system is made when the scene has none).
NameDialog& showNameDialog(Engine& e, const AccountPromptRequest& request, AccountPromptDone done);
// Makes the dialog the account prompt of the local stand-ins (a real SDK keeps its own login screens).
void useNameDialogForSignIn(Engine& e);

}  // namespace cc
