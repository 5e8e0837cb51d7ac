/*
 * Turns text into text and keeps no state: a command line and the key names go in, a framed reply
 * comes out. LircdReply splits the line into words and chooses the answer by the first one,
 * leaving key listings to List; Success or Error frames whatever is answered. Key names pass
 * through LircdButtonName before they are hashed or written, so a listing and a press line give
 * the same code for the same key.
 */
#include "lircd/lircd_protocol.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kSpaces = " \t";

// The words of a command line, as lircd splits it.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's text and must not outlive it. A run of blanks yields
    // no empty word.
    std::vector<std::string_view> words;
    for (std::size_t at = line.find_first_not_of(kSpaces); at != line.npos;
         at = line.find_first_not_of(kSpaces, at)) {
        // The last word may have no blank after it: npos is cut to the line's size, and the search
        // from there ends the loop.
        const std::size_t end = std::min(line.find_first_of(kSpaces, at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// toupper is undefined for a negative char, which a byte of a UTF-8 name can be, hence the casts.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string CodeText(std::uint64_t code) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(code));
    return text;
}

std::string ButtonLine(const std::string& keyName) {
    const std::string button = LircdButtonName(keyName);
    return CodeText(LircdButtonCode(button)) + " " + button + "\n";
}

// SUCCESS with the data lines; no DATA section when there are none, as lircd answers.
std::string Success(std::string_view command, const std::vector<std::string>& lines) {
    std::string reply = "BEGIN\n" + std::string(command) + "\nSUCCESS\n";
    if (!lines.empty()) {
        reply += "DATA\n" + std::to_string(lines.size()) + "\n";
        for (const std::string& line : lines)
            reply += line;
    }
    return reply + "END\n";
}

std::string Error(std::string_view command, const std::string& why) {
    return "BEGIN\n" + std::string(command) + "\nERROR\nDATA\n1\n" + why + "\nEND\n";
}

std::string Quoted(std::string_view word) {
    return "\"" + std::string(word) + "\"";
}

std::string List(std::string_view command, const std::vector<std::string_view>& words,
                 const std::vector<std::string>& keyNames) {
    if (words.size() == 1)
        return Success(command, {std::string(kLircdRemoteName) + "\n"});
    if (!SameLetters(words[1], kLircdRemoteName))
        return Error(command, "unknown remote: " + Quoted(words[1]));
    // Checked after the remote's name, so a wrong remote followed by too many words is reported as
    // an unknown remote.
    if (words.size() > 3)
        return Error(command, "bad send packet (trailing ws)");
    std::vector<std::string> lines;
    for (const std::string& name : keyNames)
        if (words.size() == 2 || SameLetters(LircdButtonName(name), words[2]))
            lines.push_back(ButtonLine(name));
    if (words.size() == 3 && lines.empty())
        return Error(command, "unknown command: " + Quoted(words[2]));
    // Keys "Vol Up" and "vol_up" both match VOL_UP, but only the first is listed. The list cannot
    // be empty here, as that case returned above.
    if (words.size() == 3)
        lines.resize(1);  // the first key of that name, as lircd names one code
    return Success(command, lines);
}

}  // namespace

// The comparison is unsigned so that UTF-8 bytes from 0x80 up stay as they are. Different keys can
// share a button: "a b" and "a_b" both give "a_b".
std::string LircdButtonName(const std::string& keyName) {
    std::string button = keyName.empty() ? "_" : keyName;
    for (char& c : button)
        if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f')
            c = '_';
    return button;
}

std::uint64_t LircdButtonCode(const std::string& buttonName) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : buttonName) {
        // Without the cast a negative char would be sign-extended and change the upper bits of the
        // hash too. The multiplication wraps modulo 2^64, as the hash requires.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string LircdPressLine(const std::string& keyName, unsigned repeat) {
    const std::string button = LircdButtonName(keyName);
    char count[16];
    // Two digits are a minimum, not a limit: 10 gives "0a" and 256 gives "100".
    std::snprintf(count, sizeof count, "%02x", repeat);
    return CodeText(LircdButtonCode(button)) + " " + count + " " + button + " " +
           std::string(kLircdRemoteName) + "\n";
}

std::string LircdReply(std::string_view commandLine, const std::vector<std::string>& keyNames) {
    // Removed before the line is echoed, so that a client ending its lines with CR LF gets no
    // stray CR in the reply.
    if (!commandLine.empty() && commandLine.back() == '\r')
        commandLine.remove_suffix(1);
    const std::vector<std::string_view> words = Words(commandLine);
    if (words.empty())
        return Error(commandLine, "bad send packet");
    const std::string_view directive = words[0];
    if (SameLetters(directive, "VERSION"))  // lircd 0.10 ignores any argument
        return Success(commandLine, {"Zorvane " + std::string(ZORVANE_VERSION) + "\n"});
    if (SameLetters(directive, "LIST"))
        return List(commandLine, words, keyNames);
    // What lircd answers without a transmitter, and to what it was not allowed.
    for (std::string_view sending : {"SEND_ONCE", "SEND_START", "SET_TRANSMITTERS"})
        if (SameLetters(directive, sending))
            return Error(commandLine, "hardware does not support sending");
    if (SameLetters(directive, "SEND_STOP"))
        return Error(commandLine, "not repeating");
    if (SameLetters(directive, "SIMULATE"))
        return Error(commandLine, "SIMULATE command is disabled");
    return Error(commandLine, "unknown directive: " + Quoted(directive));
}
