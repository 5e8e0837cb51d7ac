#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// Presses of remote buttons as a recording to replay: each press after a pause of 300 ms.

struct Press {
    std::string key;
    std::vector<std::uint32_t> durations;
};

// The Key Name column of every line `zorvane-cli run` printed for an executed entry.
inline std::vector<std::string> RecognisedKeys(const std::string& out) {
    std::vector<std::string> keys;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::size_t tab = line.find('\t');
        if (tab != std::string::npos)
            keys.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return keys;
}

// The key of every "KEY: no entry ..." line `zorvane-cli run` wrote for a key without an entry.
inline std::vector<std::string> KeysWithoutEntry(const std::string& err) {
    std::vector<std::string> keys;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        std::size_t end = line.find(": no entry");
        if (end != std::string::npos)
            keys.push_back(line.substr(0, end));
    }
    return keys;
}

// One recording line per edge: the pause before each press, then its durations.
inline std::string Recording(const std::vector<Press>& presses) {
    std::string text;
    for (const Press& press : presses) {
        text += "space 300000\n";
        for (std::size_t i = 0; i < press.durations.size(); ++i)
            text += (i % 2 == 0 ? "pulse " : "space ") + std::to_string(press.durations[i]) + "\n";
    }
    return text;
}
