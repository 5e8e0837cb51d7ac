#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A key's pulse train as an SVG document: a caption with the key's name, its sample count and
// the note on its toggle twin, then the picture of LayOutSignal, one rectangle per mark.

std::string SignalSvg(std::string_view keyName, std::span<const std::uint32_t> durations,
                      std::string_view note);

// The text as XML character data or attribute value: markup characters escaped, and bytes that
// are not UTF-8 or not allowed in XML (control characters) shown as U+FFFD.
std::string XmlEscaped(std::string_view text);
