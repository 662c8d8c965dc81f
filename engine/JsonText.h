// A byte string as a JSON string, and back: bytes that are not UTF-8 go as
// the lone surrogate \udcXY (XY the byte), as Python's "surrogateescape"
// reads them, so that any file name comes back byte for byte.
#pragma once

#include <cstddef>
#include <string>

namespace engine {

// The length of the valid UTF-8 sequence at text[i], or 0: no overlong
// forms, no surrogates, nothing past U+10FFFF (as Python decodes it).
std::size_t Utf8Length(const std::string& text, std::size_t i);

// With its quotes.
std::string JsonString(const std::string& bytes);
// The same at the end of out.
void AppendJsonString(std::string& out, const std::string& bytes);

// Reads the JSON string starting at text[at] (its opening quote) and ending
// before n; on success out holds its bytes and at points past the closing
// quote. False for anything malformed.
bool ReadJsonString(const char* text, std::size_t n, std::size_t& at, std::string& out);

}  // namespace engine
