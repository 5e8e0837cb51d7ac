#pragma once

#include <string>
#include <string_view>

// Creates or truncates the file and writes the bytes. False when the file cannot be created or
// any write, the flush or the close fails: nothing counts as written that was not.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
