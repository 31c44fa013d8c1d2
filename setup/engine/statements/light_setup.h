// A light setup: a copy of the running setup engine's image that carries a given file as its
// trailing data, written in that file's place while the file itself waits beside it under a new
// name of its own (file + ".nox", else the next free one) until the light setup has run.
#pragma once

#include <functional>
#include <string>

namespace setup::engine {

// The name the file waits under; empty, leaving `file` as it was, when the program's image or the
// file cannot be read or the light setup cannot be written.
std::string BuildLightSetup(const std::string& program, const std::string& file);

// A program's image, and a library it loaded, are still held for a moment after its end: their
// deletion is refused, or waits for the last handle with the name still taken. Tries `attempt`
// until it succeeds, for up to half a minute; whether it did.
bool RetryWhileHeld(const std::function<bool()>& attempt);

// Deletes the light setup and moves the file back from where it waited, once the light setup is
// no longer held.
void RemoveLightSetup(const std::string& file, const std::string& saved);

}  // namespace setup::engine
