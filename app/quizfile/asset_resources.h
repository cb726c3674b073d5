#pragma once
// Resource lookups over an assets folder on disk, for the question-file tool:
// "Images/gatto" is found as assets/Images/gatto or assets/Images/gatto.<any
// extension>. Only the name is kept (nothing is decoded): the tool needs to
// know that a resource exists and to write its name back.

#include <filesystem>

#include "quiz/question_file.h"

namespace cc {

// Names that leave the folder ("..", absolute paths) are never found.
QuestionResources assetResources(std::filesystem::path assetsDir);

}  // namespace cc
