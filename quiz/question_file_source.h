#pragma once
// What the quiz controller asks of the scene's question-file fetcher when its
// game starts: the name of the address type it is sent with
// "GetXMLFromAddress" ("Online" or "Local") and how long to wait for the file
// before asking questions. The fetcher lives above the quiz engine; this is
// the seam between them. Main thread only.

#include <string>

namespace cc {

class QuestionFileSource {
 public:
  virtual ~QuestionFileSource() = default;
  virtual std::string addressTypeName() const = 0;
  virtual double loadTimeout() const = 0;  // seconds
};

}  // namespace cc
