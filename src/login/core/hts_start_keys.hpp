// The key text that makes the automation layer's typing produce a text
// exactly: its syntax reads + ^ % as modifiers, ~ as Enter, ( ) as a group,
// { } as a key name, and drops blanks, tabs and line breaks.
#pragma once

#include <string>

namespace tavro::login {

// `text` (UTF-8) with each reserved character and each blank, tab and line
// break wrapped in braces ("{+}", "{ }", "{}}"), which the layer types as the
// character itself; every other character stands for itself.
std::string literal_keys(const std::string &text);

} // namespace tavro::login
