#pragma once
// Small helpers for the controller's labels: numbers as the screens show
// them, texts of a node or its "Text" child, and a safe trim. Main thread only.

#include <string>
#include <string_view>

namespace cc {
class Node;
class Text;
}  // namespace cc

namespace cc::quiz {

// A number as decimal text: whole numbers as plain digits ("120"), others in
// their shortest exact form ("12.5").
std::string numberText(double value);

// The Text component of `node` itself; null when `node` is null or has none.
Text* textOn(Node* node);
// The Text component of `node`'s child "Text"; null when either is missing.
Text* childText(Node* node);
// Sets the text when the component is there.
void setText(Text* text, std::string value);

// Removes up to `count` characters from the end; never more than the text has.
void trimEnd(std::string& text, size_t count);

// Rounds to the nearest whole number, halves to the even neighbour.
int roundHalfEven(double value);

}  // namespace cc::quiz
