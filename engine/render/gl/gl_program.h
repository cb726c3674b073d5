#pragma once
// Internal to the GL renderer: builds a shader program from its two stages.
// Needs a current GL 3.3 core context; main thread only.

#include <epoxy/gl.h>

#include <string>

namespace cc::detail {

// The linked program, or 0 with the compiler's or linker's reason in *error.
GLuint linkProgram(const char* vertex, const char* fragment, std::string* error);

}  // namespace cc::detail
