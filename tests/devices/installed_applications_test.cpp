// The installed applications as the XDG data folders hold them, and the desktop entry keys read.

#include "platform/installed_applications.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/devices/desktop_entry.h"
#include "support/temp_folder.h"

namespace {

TEST(DesktopEntryKeys, NameInTheMessagesLanguageAndEscapes) {
    // The spaces around the equals sign of Type are not part of key or value, and the Name in the
    // other group must not replace the first one. In Exec only the value escapes are undone: `\s`
    // becomes a space and `\\` one backslash, while quoting and `%U` stay for the launcher to
    // handle.
    const std::string text =
        "[Desktop Entry]\n"
        "Type = Application\n"
        "Name=Player\n"
        "Name[de]=Spieler\n"
        "Name[de_AT]=Abspieler\n"
        "Name[sr@latin]=Plejer\n"
        "Icon=media-player\n"
        "Exec=player\\s--full \\\\\" %U\n"
        "Terminal=true\n"
        "NoDisplay=false\n"
        "[Other Group]\n"
        "Name=Not this one\n";
    // The encoding is left out of the match and the closest name wins: de_DE.UTF-8 has no name of
    // its own and falls back to `de`, de_AT has one, and sr_RS.UTF-8@latin falls back to
    // `sr@latin`. Without a match the plain Name is used.
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {
        {"", "Player"},
        {"C.UTF-8", "Player"},
        {"de_DE.UTF-8", "Spieler"},
        {"de_AT.UTF-8", "Abspieler"},
        {"sr_RS.UTF-8@latin", "Plejer"},
        {"fr_FR", "Player"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        std::optional<DesktopEntry> entry = ParseDesktopEntry(text, c.locale);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, c.name);
        EXPECT_EQ(entry->type, "Application");
        EXPECT_EQ(entry->exec, "player --full \\\" %U");
        EXPECT_TRUE(entry->terminal);
        EXPECT_FALSE(entry->noDisplay);
    }
    // A text without a [Desktop Entry] group gives no entry at all.
    EXPECT_FALSE(ParseDesktopEntry("[Desktop Action X]\nExec=x\n", ""));
}

// Points the data folders into a temporary folder, so the applications installed on the machine do
// not show up in the list.
class InstalledApplications : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "LC_ALL"}) {
            const char* value = getenv(name);
            // An unset variable is kept as nullopt, apart from an empty one, so that TearDown can
            // unset it again.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("XDG_DATA_HOME", (folder.Path() / "home").c_str(), 1);
        // The order counts: `first` comes before `second`, and the home folder before both.
        setenv("XDG_DATA_DIRS",
               ((folder.Path() / "first").string() + ":" + (folder.Path() / "second").string())
                   .c_str(),
               1);
        // LC_ALL outranks LANG and the other LC_ variables, so setting this one is enough.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // Writes a complete entry that would be listed, so the keys a test adds decide its name and
    // whether it is left out.
    std::string Entry(const std::string& where, const std::string& keys) const {
        return folder.Write(where, "[Desktop Entry]\nType=Application\nExec=true\n" + keys);
    }

    TempFolder folder;

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(InstalledApplications, ListsOneEntryPerIdByNameLeavingOutHiddenOnes) {
    const std::string player =
        Entry("first/applications/player.desktop", "Name=Player\nName[de]=Spieler\nIcon=vlc\n");
    // The same path below `applications` is the same id, and the earlier folder wins: `first` over
    // `second` here, home over `second` for the editor.
    Entry("second/applications/player.desktop", "Name=Player of a later folder\n");
    const std::string editor = Entry("home/applications/editor.desktop", "Name=Editor\n");
    Entry("second/applications/editor.desktop", "Name=Editor of a later folder\n");
    const std::string nested = Entry("second/applications/kde/calc.desktop", "Name=Calculator\n");
    // A hidden entry still takes its id, so the visible one in the later folder must not come
    // through.
    Entry("home/applications/masked.desktop", "Name=Masked\nHidden=true\n");
    Entry("second/applications/masked.desktop", "Name=Masked below\n");
    Entry("second/applications/quiet.desktop", "Name=Quiet\nNoDisplay=true\n");
    // Left out because the program that TryExec names cannot be found.
    Entry("second/applications/absent.desktop", "Name=Absent\nTryExec=no-such-program\n");
    folder.Write("second/applications/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\n");
    folder.Write("second/applications/notes.txt", "[Desktop Entry]\nType=Application\n");

    // The order is that of the names shown, and the German name is the one used for the player.
    // The size is asserted first because the lines below index into the list.
    std::vector<InstalledApplication> listed = ListInstalledApplications();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].name, "Calculator");
    EXPECT_EQ(listed[0].path, nested);
    EXPECT_EQ(listed[1].name, "Editor");
    EXPECT_EQ(listed[1].path, editor);
    EXPECT_EQ(listed[2].name, "Spieler");
    EXPECT_EQ(listed[2].path, player);
    EXPECT_EQ(listed[2].icon, "vlc");
}

}  // namespace
