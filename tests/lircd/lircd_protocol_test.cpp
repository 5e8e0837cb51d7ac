// The lines and replies of the lircd socket, as lircd 0.10 frames them (compared with its own
// replies to the same commands).

#include "lircd/lircd_protocol.h"

#include <gtest/gtest.h>

using Names = std::vector<std::string>;

// The line has the code as sixteen hexadecimal digits, the repeat count in hexadecimal, the button
// name and the remote name, with one space between them and a newline at the end. Later checks
// skip the code with substr(16), so what they compare begins at the first space.
TEST(LircdProtocol, PressLinesCarryCodeCountButtonAndRemote) {
    // The 64-bit FNV-1a hash of the name: the same code in every installation.
    EXPECT_EQ(LircdButtonCode(""), 0xcbf29ce484222325u);
    // One byte is enough to fix the order of the steps: FNV-1a takes the byte in by exclusive or
    // before it multiplies by the prime, and the other order gives another code.
    EXPECT_EQ(LircdButtonCode("a"), 0xaf63dc4c8601ec8cu);
    // Sixteen digits and the closing zero.
    char expected[17];
    std::snprintf(expected, sizeof expected, "%016llx",
                  static_cast<unsigned long long>(LircdButtonCode("Play")));
    EXPECT_EQ(LircdPressLine("Play", 0), std::string(expected) + " 00 Play Zorvane\n");
    EXPECT_EQ(LircdPressLine("Play", 0x1f).substr(16), " 1f Play Zorvane\n");
    // Two digits are the least width of the count, not the greatest: 0 gives 00, 0x1f gives 1f and
    // 0x100 keeps all its three digits.
    EXPECT_EQ(LircdPressLine("Play", 0x100).substr(16), " 100 Play Zorvane\n");
    // lircd's clients split the lines at white space.
    EXPECT_EQ(LircdPressLine("Vol up\t+", 1).substr(16), " 01 Vol_up_+ Zorvane\n");
    // An empty name still needs a word of its own, or a client that splits at white space would
    // take the remote for the button.
    EXPECT_EQ(LircdButtonName(""), "_");
    EXPECT_EQ(LircdButtonName("Lautst\xC3\xA4rke"), "Lautst\xC3\xA4rke");
}

// A reply repeats the command without its carriage return, then gives the status and, where there
// is data, the number of lines before the lines themselves.
TEST(LircdProtocol, CommandsAreAnsweredAsLircdAnswersThem) {
    const Names keys = {"Play", "Stop", "Vol up"};
    // Gives one line of a LIST reply. The name is passed in the form it is sent in, so "Vol up" is
    // expected with the code and the text of "Vol_up". The buffer holds names of up to 45 bytes.
    auto button = [](const std::string& name) {
        char line[64];
        std::snprintf(line, sizeof line, "%016llx %s\n",
                      static_cast<unsigned long long>(LircdButtonCode(name)), name.c_str());
        return std::string(line);
    };
    // Directive, remote and button are matched without regard to case, and two spaces part words
    // as one does, yet the reply repeats the command as it was typed.
    const struct {
        std::string command;
        std::string reply;
    } cases[] = {
        {"VERSION", "BEGIN\nVERSION\nSUCCESS\nDATA\n1\nZorvane " ZORVANE_VERSION "\nEND\n"},
        {"version\r", "BEGIN\nversion\nSUCCESS\nDATA\n1\nZorvane " ZORVANE_VERSION "\nEND\n"},
        {"VERSION 2", "BEGIN\nVERSION 2\nSUCCESS\nDATA\n1\nZorvane " ZORVANE_VERSION "\nEND\n"},
        {"LIST", "BEGIN\nLIST\nSUCCESS\nDATA\n1\nZorvane\nEND\n"},
        {"LIST  zorvane", "BEGIN\nLIST  zorvane\nSUCCESS\nDATA\n3\n" + button("Play") +
                              button("Stop") + button("Vol_up") + "END\n"},
        {"LIST Zorvane stop",
         "BEGIN\nLIST Zorvane stop\nSUCCESS\nDATA\n1\n" + button("Stop") + "END\n"},
        {"LIST Zorvane Vol_up",
         "BEGIN\nLIST Zorvane Vol_up\nSUCCESS\nDATA\n1\n" + button("Vol_up") + "END\n"},
        {"LIST Zorvane Eject",
         "BEGIN\nLIST Zorvane Eject\nERROR\nDATA\n1\nunknown command: \"Eject\"\nEND\n"},
        {"LIST Other", "BEGIN\nLIST Other\nERROR\nDATA\n1\nunknown remote: \"Other\"\nEND\n"},
        {"LIST Zorvane Play x",
         "BEGIN\nLIST Zorvane Play x\nERROR\nDATA\n1\nbad send packet (trailing ws)\nEND\n"},
        {"SEND_ONCE Zorvane Play",
         "BEGIN\nSEND_ONCE Zorvane Play\nERROR\nDATA\n1\nhardware does not support "
         "sending\nEND\n"},
        {"SEND_STOP", "BEGIN\nSEND_STOP\nERROR\nDATA\n1\nnot repeating\nEND\n"},
        {"FLY away", "BEGIN\nFLY away\nERROR\nDATA\n1\nunknown directive: \"FLY\"\nEND\n"},
        {"", "BEGIN\n\nERROR\nDATA\n1\nbad send packet\nEND\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(LircdReply(c.command, keys), c.reply);
    }
    // A remote without keys: SUCCESS and no data, as lircd answers.
    EXPECT_EQ(LircdReply("LIST Zorvane", {}), "BEGIN\nLIST Zorvane\nSUCCESS\nEND\n");
}
