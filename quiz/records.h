#pragma once
// The quiz records: questions with their answers, and the player slots.
// Question lists are shared arrays of shared records: the controller, a
// category, the question-file fetcher and a sender of "SetQuestions" can all
// hold the very same array, and every change (a shuffle, an override, a
// fetched sound) reaches every holder. Main thread only.
//
// The texts are RecordTexts: those read from a question file share the file's
// characters, and setting one gives it characters of its own.

#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/media/media.h"
#include "engine/object.h"
#include "quiz/record_text.h"

namespace cc {

class Node;
class Image;

struct Answer {
  RecordText answer;
  Picture image;
  RecordText imageURL;
  SoundClip sound;
  RecordText soundURL;
  bool isCorrect = false;
};

struct Question {
  RecordText question;  // also the preference key that marks it asked
  Picture image;
  RecordText imageURL;
  SoundClip sound;
  RecordText soundURL;
  RecordText followup;
  Picture followupImage;
  RecordText followupImageURL;
  SoundClip followupSound;
  RecordText followupSoundURL;
  float bonus = 0;
  float time = 0;
  std::vector<Answer> answers;
};

using QuestionRef = std::shared_ptr<Question>;
using QuestionArray = std::vector<QuestionRef>;
// The shared array itself: holders compare and keep this pointer.
using QuestionList = std::shared_ptr<QuestionArray>;

inline QuestionList makeQuestionList() { return std::make_shared<QuestionArray>(); }

struct Player {
  std::string name = "Player 1";
  Ref<Node> nameText;
  float score = 0;  // shown score; -1 marks a slot that is not playing
  float scoreCount = 0;
  Ref<Node> scoreText;
  float lives = 3;
  Ref<Node> livesBar;  // a UI image
  Color color{0, 0, 0, 0};
};

}  // namespace cc
