#pragma once
// How question files are parsed; shared by the reader and its benchmark.

#include <pugixml.hpp>
#include <string_view>

#include "quiz/question_file.h"

namespace cc::detail {

// Comments and processing instructions stay in the tree: they count as child
// nodes when answer positions are numbered. An element's leading text is kept
// as the element's own value instead of a node of its own (half the nodes);
// the reader counts it back as a child where positions matter.
inline constexpr unsigned questionFileParseFlags =
    pugi::parse_default | pugi::parse_comments | pugi::parse_pi | pugi::parse_embed_pcdata;

// The two readers behind readQuestionFile: the plain one reads the usual files
// in one pass; the general one builds the parser's tree and reads any file.
enum class QuestionFileReader { Plain, General };

// readQuestionFile, with the plain reader allowed or not; `used` (if given)
// tells which reader gave the result.
QuestionFileResult readQuestionFile(std::string_view xmlText, const QuestionList& current, bool append,
                                    const QuestionFileSettings& settings, const QuestionFileReadOptions& options,
                                    bool allowPlain, QuestionFileReader* used);

}  // namespace cc::detail
