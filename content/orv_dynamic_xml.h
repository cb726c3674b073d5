#pragma once
// OrvDynamicXML: gives a quiz scene its questions from a question file at a web
// address or a local path instead of the list built into the scene. It hands
// the text to the quiz controller's reader (and to a category on its own
// object, whose list then goes to the controller with "SetQuestions"), keeps
// a copy of the questions on the device, and, when the fetch fails, shows a
// readable reason on its error panel and plays from that copy.
//
// The device copy of a scene is "<data folder>/<scene name>.xml". It is
// replaced atomically, and only after the readers accepted the text; a scene
// name that would leave the data folder is refused. Downloads end within the
// web settings' time-outs and size cap, so a hung server shows the panel.
//
// Not for: reading the file format (the question-file reader), ordering or
// asking the questions (the controller).
//
// Main thread only: the fetch is a routine of the component.

#include <filesystem>
#include <string>

#include "engine/engine.h"
#include "quiz/category.h"
#include "quiz/orv_game_controller.h"
#include "quiz/question_file_source.h"

namespace cc {

class Download;

enum class AddressType { Online = 0, Local = 1 };

// The last list of questions fetched, shared by every fetcher of one engine.
struct FetchedQuestions {
  QuestionList questionsFromAddress = makeQuestionList();
};

class OrvDynamicXML : public Component, public QuestionFileSource {
 public:
  AddressType addressType = AddressType::Online;
  std::string xmlAddress;                 // web address or local path; empty: nothing is fetched
  float xmlLoadTimeout = 1;               // seconds the controller waits for the file before asking
  float downloadDeadline = 30;            // seconds the whole download may take before the device copy is used
  Ref<Node> xmlLoadErrorCanvas;           // optional; its child "Text" shows the reasons
  Ref<OrvGameController> gameController;  // found at creation
  Ref<Category> category;                 // on this object, when there is one

  void onCreate() override;
  static void describe(Describe<OrvDynamicXML>& d);

  // Fetches the file; `addressType` "Local" reads xmlAddress as a local path.
  Routine GetXMLFromAddress(std::string addressType);

  std::string addressTypeName() const override;
  double loadTimeout() const override { return xmlLoadTimeout; }

  // The device copy of the active scene; empty (and an error logged) when the
  // scene's name would name a file outside the data folder.
  std::filesystem::path deviceCopyPath() const;

  // The reason the panel shows for a download's error text.
  static std::string panelMessage(const std::string& error);

 private:
  void reportError(const Download& download);
  void writeDeviceCopy(const std::filesystem::path& path, const std::string& text);
};

}  // namespace cc
