/*
 * Checks how settings travel between the ini text, the values in force and the values shown on the
 * settings page, and how a receiver file beside the ini overrides the port. Tests feed text
 * through a stream or a file in a temporary folder, then compare a snapshot of both sets of values
 * with an expected one, along with the messages the recording host collected. The values are
 * globals, so loops over cases that change them reset the program state before reading again. The
 * last test feeds random input and checks rules that must hold whatever was read.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "capture/edge_capture.h"
#include "capture/program_reset.h"
#include "core/data_file_io.h"
#include "core/message_host.h"
#include "settings/receiver_file.h"
#include "settings/settings_choices.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"
#include "support/settings_values.h"
#include "support/write_failures.h"
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using Texts = std::vector<std::string>;

using Values = SettingsValues;

// Compared byte for byte, so the uneven spacing around the equals signs, the space after each NO
// and the CR LF ends are all part of the expected format.
const std::string kDefaultFile =
    "##########################################\r\n"
    "####                                     #\r\n"
    "#### Configuration File For 'Zorvane'    #\r\n"
    "####                                     #\r\n"
    "##########################################\r\n"
    "\r\n"
    "[STARTUP]\r\n"
    "\r\n"
    "VERSION = 1.0\r\n"
    "\r\n"
    "PORT = COM1\r\n"
    "\r\n"
    "SIGNAL = DCD\r\n"
    "\r\n"
    "ERROR_TOLERANCE  = 35\r\n"
    "\r\n"
    "PARALLEL_PORT_ADDRESS   = 0x378\r\n"
    "\r\n"
    "REPEAT_DELAY   = 500\r\n"
    "\r\n"
    "ALLOW_TO_ENTER_SYSTEM_KEY = NO \r\n"
    "\r\n"
    "MINIMIZE_TO_SYSTEM_TRAY = NO \r\n"
    "\r\n"
    "ENABLE_PARALLEL_PORT_ACCESS = NO \r\n"
    "\r\n"
    "ENABLE_TITLE_CLASS_STRING_EDITING = NO \r\n"
    "\r\n";

// The page starts as at start-up: its values taken from the values in force.
class SettingsFileTest : public ::testing::Test {
  protected:
    // The host member is constructed before this body runs, so the page values are set up with the
    // recording host in place. The random folder name keeps test processes running side by side
    // out of each other's files.
    SettingsFileTest() {
        InitSettingsPageValues();
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("zorvane_settings_" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
    }
    ~SettingsFileTest() override { std::filesystem::remove_all(dir_); }

    std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

    // Uses the stream overload, so the bytes reach the parser exactly as written here and no
    // receiver file is involved.
    SettingsFileRead ReadText(const std::string& bytes) {
        std::istringstream in(bytes);
        return ReadSettingsFile(in);
    }

    HostFixture host;

  private:
    std::filesystem::path dir_;
};

// Opens the section and the version, then the given setting lines, each ending in CR LF.
std::string SettingsWith(const std::string& lines) {
    return "[STARTUP]\r\nVERSION = 1.0\r\n" + lines;
}

TEST_F(SettingsFileTest, WriterProducesTheDefaultFile) {
    // An empty text puts the defaults in force, which the writer then has to turn into the default
    // file.
    ReadText("");
    EXPECT_EQ(SettingsFileText(), kDefaultFile);
    std::string path = PathOf("Zorvane.ini");
    ASSERT_TRUE(WriteSettingsFile(path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kDefaultFile);
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(SettingsFileTest, WrittenFileReadsBackToEveryValue) {
    SettingsPageValues& page = g_settingsPage;
    // The port, signal, address and switches are set on the page, while tolerance and delay are
    // set in force; the snapshot below expects both sides to agree after reading.
    page.m_nPortIndex = 2;
    page.m_nSignalIndex = 2;
    g_nErrorTolerance = 20;
    g_nRepeatDelay = -750;
    page.m_strPortAddress = "278";
    page.m_chkAllowSystemKey = true;
    page.m_chkMinimizeToTray = true;
    page.m_bParallelPortAccess = 1;
    page.m_bTitleClassEditing = 1;
    std::string path = PathOf("Zorvane.ini");
    ASSERT_TRUE(WriteSettingsFile(path));

    // Clears what was just set, so the expected values can only come from the file.
    ResetProgramState();
    InitSettingsPageValues();
    EXPECT_EQ(ReadSettingsFile(path), SettingsFileRead::Read);
    // Index 2 stands for COM3 and, for the signal, for mask 0x08. The address text 278 has no
    // prefix and is still read as hexadecimal, 0x278.
    Values expected{"COM3", 0x08, 20, -750, 0x278, 2, 2, 20, -750, "278", true, true, 1, 1};
    EXPECT_EQ(CurrentSettingsValues(), expected);
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(SettingsFileTest, MissingEmptyAndUnreadFilesGiveTheDefaults) {
    // Port and mask start away from their defaults, so the check shows that reading a missing file
    // puts the defaults back rather than leaving values alone.
    g_strPortName = "COM2";
    g_dwCommMask = 0x08;
    EXPECT_EQ(ReadSettingsFile(PathOf("missing.ini")), SettingsFileRead::Missing);
    EXPECT_EQ(CurrentSettingsValues(), Values{});
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.ini")));

    // Each text lacks an accepted section and version: nothing at all, a space before the section,
    // a version 1.00 that equals 1.0 only as a number, another version, and no section line. The
    // comment line in the second would be a format error inside a section.
    const std::string unread[] = {
        "",
        " [STARTUP]\r\nVERSION = 1.0\r\nPORT = COM2\r\n# no section, so no error\r\n",
        "[STARTUP]\r\nVERSION = 1.00\r\nPORT = COM2\r\n",
        "[STARTUP]\r\nVERSION = 2.0\r\nPORT = COM2\r\n",
        "VERSION = 1.0\r\nPORT = COM2\r\n",
    };
    for (const std::string& text : unread) {
        EXPECT_EQ(ReadText(text), SettingsFileRead::NoSettings) << text;
        EXPECT_EQ(CurrentSettingsValues(), Values{}) << text;
    }
    // Keys before the version line are ignored; the file still counts as read.
    EXPECT_EQ(ReadText("[STARTUP]\r\nPORT = COM2\r\nVERSION = 1.0\r\n"), SettingsFileRead::Read);
    // PORT = COM2 stood before the version line, so the port is still the default.
    EXPECT_EQ(CurrentSettingsValues(), Values{});
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(SettingsFileTest, SettingLines) {
    struct Case {
        std::string lines;
        Values expected;
    };
    // Builds an expectation from the defaults, so a case names just the values its lines change
    // and the comparison also catches any other value that moved.
    auto with = [](auto change) {
        Values v;
        change(v);
        return v;
    };
    // A value outside its table, such as COM5 or RTS, leaves the default, and an empty value
    // leaves what an earlier line set: 40% followed by an empty tolerance stays 40.
    Case cases[] = {
        {"[startup]\nversion=1.0\nport = com3\n", with([](Values& v) {
             // Section, key and value match whatever their case, and bare LF line ends are
             // accepted.
             v.portName = "COM3";
             v.portIndex = 2;
         })},
        {SettingsWith("PORT = COM5\r\nSIGNAL = RTS\r\n"), Values{}},
        {SettingsWith("SIGNAL = dsr\r\n"), with([](Values& v) {
             v.signalIndex = 1;
             v.commMask = 0x10;
         })},
        {SettingsWith("ERROR_TOLERANCE = 2 5\r\n"),
         with([](Values& v) { v.tolerance = v.pageTolerance = 25; })},
        {SettingsWith("ERROR_TOLERANCE = 40%\r\nERROR_TOLERANCE =\r\n"),
         with([](Values& v) { v.tolerance = v.pageTolerance = 40; })},
        {SettingsWith("ERROR_TOLERANCE = abc\r\nREPEAT_DELAY = 99999999999\r\n"),
         with([](Values& v) {
             // Text without digits counts as 0 instead of being ignored, and a number too large
             // for an int stops at the largest int.
             v.tolerance = v.pageTolerance = 0;
             v.repeatDelay = v.pageRepeatDelay = 2147483647;
         })},
        {SettingsWith("REPEAT_DELAY\t=\t750\r\n"),
         with([](Values& v) { v.repeatDelay = v.pageRepeatDelay = 750; })},
        {SettingsWith("PARALLEL_PORT_ADDRESS = 278\r\n"), with([](Values& v) {
             v.address = 0x278;
             v.addressText = "278";
         })},
        {SettingsWith("PARALLEL_PORT_ADDRESS = 1378\r\n"), with([](Values& v) {
             v.address = 0x1378;
             v.addressText = "1378";
         })},
        {SettingsWith("PARALLEL_PORT_ADDRESS = 10378\r\n"), with([](Values& v) {
             // Only the low 16 bits are kept as the address: hexadecimal 10378 becomes 0x0378. The
             // page keeps the text as typed.
             v.address = 0x378;
             v.addressText = "10378";
         })},
        {SettingsWith("PARALLEL_PORT_ADDRESS = zz\r\nPARALLEL_PORT_ADDRESS =\r\n"),
         with([](Values& v) {
             // Text that is not hexadecimal gives address 0, and the empty value on the next line
             // replaces neither the number nor the text.
             v.address = 0;
             v.addressText = "zz";
         })},
        {SettingsWith("PARALLEL_PORT_ADDRESS = 2=3\r\n=\r\n"), with([](Values& v) {
             // The line splits at its first equals sign, so the value is 2=3; the number ends at
             // the second sign and gives 2. A line holding only an equals sign is skipped without
             // an error.
             v.address = 2;
             v.addressText = "2=3";
         })},
        {SettingsWith("ALLOW_TO_ENTER_SYSTEM_KEY = yes\r\nMINIMIZE_TO_SYSTEM_TRAY = Y\r\n"
                      "ENABLE_PARALLEL_PORT_ACCESS = Yes\r\nENABLE_TITLE_CLASS_STRING_EDITING = "
                      "\"YES\"\r\n"),
         with([](Values& v) {
             // Only the whole word yes counts, in any case. Y alone and the quoted "YES" leave
             // their switches off, so two of the four change.
             v.allowSystemKey = true;
             v.parallelPortAccess = 1;
         })},
        {SettingsWith("UNKNOWN = 1\r\n \t \r\n\r\nPORT = COM2\r\nPORT = COM4\r\n"),
         with([](Values& v) {
             // Unknown keys and lines of blanks are passed over, and the last of several PORT
             // lines wins.
             v.portName = "COM4";
             v.portIndex = 3;
         })},
        {SettingsWith("PORT = COM2\r\nend_of_file_encountered_please_terminate_read\r\n"
                      "PORT = COM3\r\n# not read\r\n"),
         with([](Values& v) {
             // The reader's own end text, met as a line in the file, ends reading: COM3 is not
             // applied and the comment line after it raises no error.
             v.portName = "COM2";
             v.portIndex = 1;
         })},
        {SettingsWith("PORT = COM2"), with([](Values& v) {
             // A last line without a line end is still read.
             v.portName = "COM2";
             v.portIndex = 1;
         })},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        InitSettingsPageValues();
        ReadText(c.lines);
        EXPECT_EQ(CurrentSettingsValues(), c.expected) << c.lines;
    }
    EXPECT_TRUE(host.messages.Texts().empty());
}

TEST_F(SettingsFileTest, LineWithoutEqualsSignInsideTheSectionStopsReading) {
    SettingsFileRead read = ReadText(
        "# a comment before the section\r\n"
        "\r\n"
        "[Startup]\r\n"
        "VERSION = 1.0\r\n"
        "PORT = COM2\r\n"
        "\r\n"
        "# a comment inside\r\n"
        "PORT = COM3\r\n"
        "# another\r\n");
    EXPECT_EQ(read, SettingsFileRead::FormatError);
    EXPECT_EQ(host.messages.Texts(), Texts{"ini file has error at line no 7"});
    EXPECT_EQ(g_strPortName, "COM2");

    host.messages.Clear();
    ReadText(SettingsWith("\n[STARTUP]\n"));
    EXPECT_EQ(host.messages.Texts(), Texts{"ini file has error at line no 4"});
}

TEST_F(SettingsFileTest, LineReaderAndSpaceStripping) {
    const std::string end(kSettingsEndText);
    // LF ends a line and one CR before it is dropped, while a CR elsewhere stays in the text. Five
    // lines are followed by the end text, which repeats on further calls.
    std::istringstream in("a\r\nb\n\r\n\nc\r\rd");
    Texts lines;
    for (int i = 0; i < 7; ++i)
        lines.push_back(ReadSettingsLine(in));
    EXPECT_EQ(lines, (Texts{"a", "b", "", "", "c\r\rd", end, end}));

    // Each quote switches stripping off or on and is itself kept. The third quote is never closed,
    // so the space after it survives.
    EXPECT_EQ(StripUnquotedSpaces(" a b \"c  d\" e \" f"), "ab\"c  d\"e\" f");
    EXPECT_EQ(StripUnquotedSpaces("   "), "");
}

TEST_F(SettingsFileTest, PageValuesStartFromTheValuesInForce) {
    g_wParallelPortAddress = 0x1f0;
    g_nErrorTolerance = 12;
    g_nRepeatDelay = 34;
    // Unlike the other three, this value is not carried over: it goes back to 0.
    g_settingsPage.m_bTitleClassEditing = 1;
    InitSettingsPageValues();
    EXPECT_EQ(g_settingsPage.m_strPortAddress, "0x1F0");
    EXPECT_EQ(g_settingsPage.m_nErrorTolerance, 12);
    EXPECT_EQ(g_settingsPage.m_nRepeatDelay, 34);
    EXPECT_EQ(g_settingsPage.m_bTitleClassEditing, 0);
}

TEST_F(SettingsFileTest, WriteFailuresAreReported) {
    // The message, and the system's reason on its second line.
    const auto cases = UnwritablePaths(PathOf("no/such/dir/Zorvane.ini"), PathOf(""));
    for (const auto& [path, reason] : cases) {
        // Clearing per path makes the comparison below prove exactly one message for each failure.
        host.messages.Clear();
        EXPECT_FALSE(WriteSettingsFile(path)) << path;
        EXPECT_EQ(host.messages.Texts(),
                  Texts{"Unable to save settings to the ini file\n" + reason});
    }
}

// The receiver file beside the settings file names a device in place of the COM port; the
// settings file keeps its port for other systems. A file that says the COM port changes nothing.
TEST_F(SettingsFileTest, ReceiverFileBesideTheSettingsFileNamesTheDevice) {
    const std::string ini = PathOf("Zorvane.ini");
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // anything reads the file.
    std::ofstream(ini, std::ios::binary) << SettingsWith("PORT = COM2\r\n");
    struct Case {
        const char* content;  // nullptr: no receiver file
        const char* port;
    };
    const Case cases[] = {
        {nullptr, "COM2"},
        {"/dev/lirc1\n", "/dev/lirc1"},
        {"  /dev/ttyUSB0 \r\n", "/dev/ttyUSB0"},
        {"/dev/lirc0", "/dev/lirc0"},  // without its line end
        {"COM port of Zorvane.ini\n", "COM2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content ? c.content : "no file");
        std::filesystem::remove(PathOf(kReceiverFileName));
        if (c.content)
            std::ofstream(PathOf(kReceiverFileName), std::ios::binary) << c.content;
        ResetProgramState();
        ReadSettingsFile(ini);
        EXPECT_EQ(g_strPortName, c.port);
        // COM2 stays selected on the page, index 1, even when a device has replaced it as the port
        // in force.
        EXPECT_EQ(g_settingsPage.m_nPortIndex, 1);
        EXPECT_EQ(g_settingsPage.m_strReceiverDevice, c.port[0] == '/' ? c.port : "");
        EXPECT_EQ(g_strReceiverProblem, "");
        // No file, a device line and the COM port line can all be replaced without asking the
        // user.
        EXPECT_EQ(ReplacementConcern(PathOf(kReceiverFileName)), std::nullopt);
    }
    EXPECT_TRUE(host.messages.Texts().empty());
    EXPECT_EQ(ReceiverFileBeside("/a/b/Zorvane.ini"), "/a/b/Zorvane.receiver");
    EXPECT_EQ(ReceiverFileBeside("Zorvane.ini"), "Zorvane.receiver");
    EXPECT_EQ(ReceiverFileText("/dev/lirc1"), "/dev/lirc1\n");
    EXPECT_EQ(ReceiverFileText(""), "COM port of Zorvane.ini\n");
}

// A receiver file that is there but was not read cleanly leaves the receiver unknown: no port
// in force (not the settings file's COM port), a message naming the file and why, the file
// kept from replacement without consent, and the desktop's start opens nothing.
TEST_F(SettingsFileTest, ReceiverFileNotReadCleanlyLeavesTheReceiverUnknown) {
    const std::string ini = PathOf("Zorvane.ini");
    const std::string file = PathOf(kReceiverFileName);
    std::ofstream(ini, std::ios::binary) << SettingsWith("PORT = COM2\r\n");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string concern;
    };
    // The returned function runs later, in the loop, so it holds its own copy of the bytes; the
    // path outlives it and is held by reference.
    auto write = [&](std::string bytes) {
        return [&file, bytes] { std::ofstream(file, std::ios::binary) << bytes; };
    };
    const std::string garbage = "it holds something other than one line naming a receiver";
    // The binary case passes its length of 9, because a string built from the bare literal would
    // end at the first zero byte.
    const Case cases[] = {
        {"empty", write(""), "it names no receiver"},
        {"blank lines", write(" \r\n"), "it names no receiver"},
        {"two lines", write("/dev/lirc0\n/dev/lirc1\n"), garbage},
        {"a line after a blank one", write("\n/dev/lirc0\n"), garbage},
        {"binary", write(std::string("\177ELF\2\1\1\0\0", 9)), garbage},
        {"oversized",
         [&] {
             // The content starts with a usable device line and is then grown to one byte over the
             // limit, leaving size as the reason for refusal.
             std::ofstream(file, std::ios::binary) << "/dev/lirc0\n";
             std::filesystem::resize_file(file, kMaxDataFileBytes + 1);
         },
         "it could not be read (larger than 16 MiB)"},
#ifndef _WIN32
        {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0644), 0); },
         "it could not be read (not a regular file)"},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); },
         "it could not be read (not a regular file)"},
        {"link to itself", [&] { std::filesystem::create_symlink(kReceiverFileName, file); },
         "it could not be read (Too many levels of symbolic links)"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a symbolic link deletes the link and not its target, so the case linked to
        // /dev/zero leaves the device alone.
        std::filesystem::remove(file);
        c.make();
        ResetProgramState();
        host.messages.Clear();
        ReadSettingsFile(ini);
        const std::string problem = file + ": " + c.concern;
        EXPECT_EQ(g_strPortName, "");
        EXPECT_EQ(g_strReceiverProblem, problem);
        EXPECT_EQ(g_settingsPage.m_nPortIndex, 1);  // the page still shows the file's COM port
        EXPECT_EQ(g_settingsPage.m_strReceiverDevice, "");
        // The message adds a full stop and a second line to the problem text, while
        // ReplacementConcern below gives the bare reason without the path.
        EXPECT_EQ(host.messages.Texts(), Texts{problem + ".\n" + kReceiverUnknown});
        EXPECT_EQ(ReplacementConcern(file), c.concern);

        host.messages.Clear();
        // The port name is empty here, so no port opens; the problem recorded while reading is
        // still reported and no second message appears.
        OpenCapturePort(g_strPortName);  // as the desktop program's start does
        EXPECT_EQ(g_hCommPort, nullptr);
        EXPECT_EQ(ReceiverProblem(), problem);
        EXPECT_TRUE(host.messages.Texts().empty());
    }
    std::filesystem::remove(file);
}

// Four ports and three signals are known. An index outside its table gives an empty name or mask
// 0, an unknown name or mask gives index -1, and names match in any case.
TEST(SettingsChoices, NamesAndMasks) {
    EXPECT_STREQ(PortNameForIndex(0), "COM1");
    EXPECT_STREQ(PortNameForIndex(3), "COM4");
    EXPECT_STREQ(PortNameForIndex(4), "");
    EXPECT_STREQ(SignalNameForIndex(2), "CTS");
    EXPECT_STREQ(SignalNameForIndex(-1), "");
    EXPECT_EQ(CommMaskForIndex(0), 0x20u);
    EXPECT_EQ(CommMaskForIndex(1), 0x10u);
    EXPECT_EQ(CommMaskForIndex(2), 0x08u);
    EXPECT_EQ(CommMaskForIndex(3), 0u);
    EXPECT_EQ(PortIndexForName("com2"), 1);
    EXPECT_EQ(PortIndexForName("COM5"), -1);
    EXPECT_EQ(SignalIndexForName("Cts"), 2);
    EXPECT_EQ(SignalIndexForMask(0x10), 1);
    EXPECT_EQ(SignalIndexForMask(0x04), -1);
}

// Arbitrary bytes, biased towards setting lines, never crash the reader, show at most one
// message and leave the port and line choices within their tables.
TEST_F(SettingsFileTest, ArbitraryBytesNeverBreakTheReader) {
    const std::vector<std::string> pieces = {"[STARTUP]",
                                             "VERSION = 1.0",
                                             "PORT=",
                                             "SIGNAL=",
                                             "ERROR_TOLERANCE=",
                                             "PARALLEL_PORT_ADDRESS=",
                                             "REPEAT_DELAY=",
                                             "ENABLE_PARALLEL_PORT_ACCESS=",
                                             "COM2",
                                             "cts",
                                             "yes",
                                             "0x",
                                             "-",
                                             "99999999999",
                                             "\"",
                                             " ",
                                             "\t",
                                             "=",
                                             "\n",
                                             "\r\n",
                                             "\r"};
    // The fixed seed makes a failing round come up again on the next run with the same standard
    // library.
    std::mt19937 random(7311);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        int length = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < length; ++i) {
            // Of the 31 values, 0 to 9 add a random byte and 10 to 30 add a piece. Those 21 values
            // modulo the 21 pieces reach each piece once, so all are equally likely; adding or
            // removing a piece upsets that.
            int pick = std::uniform_int_distribution<int>(0, 30)(random);
            if (pick < 10)
                bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
            else
                bytes += pieces[pick % pieces.size()];
        }
        SCOPED_TRACE(::testing::PrintToString(bytes));
        host.messages.Clear();
        ReadText(bytes);
        EXPECT_LE(host.messages.Texts().size(), 1u);
        // The name in force and the page's index must describe the same port, even after input
        // that names no known one.
        EXPECT_EQ(g_strPortName, PortNameForIndex(g_settingsPage.m_nPortIndex));
        EXPECT_EQ(g_dwCommMask, CommMaskForIndex(g_settingsPage.m_nSignalIndex));
        // An index outside the table gives mask 0, which the line above would accept if both sides
        // were 0, so this check rules that out.
        EXPECT_NE(g_dwCommMask, 0u);
    }
}

}  // namespace
