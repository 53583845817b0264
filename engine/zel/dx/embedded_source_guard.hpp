#pragma once
// The program's built-in shader sources are stored scrambled so that they
// cannot be read out of the executable. The compiler's logs and dumps must
// not undo that: a text that carries any of them is written only in its
// scrambled form.
#include <string>

namespace zel::graphics::dx {

// Whether the text holds a built-in source, also after an include
// preprocessor replaced its #include lines: every run of the stored text
// between #include lines counts on its own.
bool holds_embedded_shader_source(const std::string& text);

// The text under the content scramble, as the program stores such texts.
std::string scrambled_text(const std::string& text);

}  // namespace zel::graphics::dx
