// The Configure page of the started main window on the offscreen platform, with recording hosts:
// Add with its checks in order, the actions and their dialogs, the Entry Info box, Delete and the
// groups that leave with their last entry.

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include "commands/command_additions.h"
#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/message_host.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"

namespace {

// Works the Configure page through its widgets and checks that the tree, the command table and the
// recorded messages agree after each step. init builds a new main window with three keys for every
// test; the tests then add entries through the fields or the engine, select them in the tree, and
// replace or delete them. Table slots are addressed by group and key number, tree items by their
// row, so the two indexes of an entry can differ. Questions are answered by scripted replies that
// must be set before the click that asks, and the globals for the active group and the modified
// flag are read directly.
QStringList Children(const QTreeWidgetItem& item) {
    QStringList texts;
    for (int i = 0; i < item.childCount(); ++i)
        texts << item.child(i)->text(0);
    return texts;
}

// `entry` is the row under the group, not the key number: an entry moved from key 0 to key 2 may
// still be row 0. Both rows must exist, since a missing child would be a null pointer.
QTreeWidgetItem& EntryItem(CConfigurePage& page, int group, int entry) {
    return *page.RootItem().child(group)->child(entry);
}

// What the fields show, one text each: group, entry, key, command and its codes, the action
// button checked, the target values, the path, the repeat-delay box.
QStringList FieldTexts(CConfigurePage& page) {
    QStringList codes;
    for (std::uint32_t code : page.CommandEdit().CommandKeyCodes())
        codes << QString::number(code);
    const TargetWindowValues& target = page.TargetValues();
    const QString action = page.LaunchButton().isChecked()         ? "launch"
                           : page.TargetWindowButton().isChecked() ? "target"
                           : page.TopWindowButton().isChecked()    ? "top"
                                                                   : "none";
    // The order matters to callers: index 4 is the action, which the round-trip test uses to tell
    // which controls should be enabled. The flags print as 0 or 1, so a target without values
    // reads "  0 0", its two leading spaces left by the empty class and title.
    return {
        page.GroupNameEdit().text(),
        page.EntryNameEdit().text(),
        page.KeySelector().currentText(),
        page.CommandEdit().text() + " " + codes.join(","),
        action,
        QString("%1 %2 %3 %4")
            .arg(QString::fromStdString(target.windowClass), QString::fromStdString(target.title))
            .arg(target.matchByClass)
            .arg(target.matchByTitle),
        page.PathEdit().text(),
        page.RepeatDelayBox().isChecked() ? "repeat" : "no repeat"};
}

// An entry of group Media typing Ctrl + S, made by the engine as Add makes it.
EntryRequest MediaEntry(const std::string& name, int key) {
    EntryRequest request;
    request.groupName = "Media";
    request.entryName = name;
    request.key = key;
    request.commandText = "Ctrl + S";
    // Places not used stay zero; as 'S' is 83, FieldTexts shows these as 17,83,0,0,0.
    request.keyCodes = {17, 'S', 0, 0, 0};
    return request;
}

}  // namespace

class ConfigurePageTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        fixture_ = std::make_unique<MainWindowFixture>();
        dialog_ = &fixture_->Start();
        page_ = &dialog_->Configure();
        UseTestKeyNames(page_->CommandEdit());
        // Their order gives the key numbers used throughout: Play is 0, Stop 1 and Mute 2, both in
        // the key selector and as the second index of Slot.
        AddKeys(*dialog_, {"Play", "Stop", "Mute"});
        // Tests compare the whole message list, so whatever the setup reported has to go first.
        fixture_->hosts.messages.Clear();
    }
    // Destroys the window that dialog_ and page_ point into; both are set anew by the next init.
    void cleanup() { fixture_.reset(); }

    void StartsWithRootOnlyAndTheTopWindowAction() {
        QCOMPARE(page_->Tree().topLevelItemCount(), 1);
        QCOMPARE(page_->RootItem().text(0), QString("ROOT"));
        QCOMPARE(page_->RootItem().childCount(), 0);
        // The controls below belong to the other two actions, so they start disabled with this
        // one.
        QVERIFY(page_->TopWindowButton().isChecked());
        QVERIFY(!page_->SettingsButton().isEnabled());
        QVERIFY(!page_->PathEdit().isEnabled());
        QVERIFY(!page_->BrowseButton().isEnabled());
        QVERIFY(!page_->RepeatDelayBox().isChecked());
    }

    void AddChecksItsFieldsInOrderAndChangesNothingUntilTheyPass() {
        // Each call stops at the first check that fails, so one press gives one message, and the
        // list below shows the order of the checks.
        auto add = [&] { QTest::mouseClick(&page_->AddButton(), Qt::LeftButton); };
        // No key is selected from the start, yet the key is complained of only at the fourth
        // press, after both names are filled.
        page_->KeySelector().setCurrentIndex(-1);
        add();
        // Blanks alone count as an empty name, which gives the same message a second time.
        page_->GroupNameEdit().setText("  ");
        add();
        // Passes the check with its blanks, which are trimmed before storing: the slot below holds
        // "Media".
        page_->GroupNameEdit().setText(" Media ");
        add();
        page_->EntryNameEdit().setText("Save");
        add();
        page_->KeySelector().setCurrentIndex(0);
        add();
        // The command is still empty here, but a launch entry needs none, so the complaint moves
        // on to the missing application.
        page_->LaunchButton().click();
        add();
        // Now a command is present and the path no longer counts; what is missing is a title or
        // class for the window.
        page_->TargetWindowButton().click();
        PressControlAnd(page_->CommandEdit(), Qt::Key_S);
        add();
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{
                     "Error : Group Name Empty! ", "Error : Group Name Empty! ",
                     "Error : Entry Name Empty ! ", "Error : No Key Selected!",
                     " Error : Command Empty!", "Error : No Application Specified To Launch!",
                     "No window settings are specified for \"Specific window\" option, please "
                     "click settings-button to set title/class."}));
        QCOMPARE(fixture_->hosts.messages.Icons().back(), MessageIcon::Error);
        // Seven refused presses have left no group in the tree and no change to save.
        QCOMPARE(page_->RootItem().childCount(), 0);
        QCOMPARE(g_bModified.load(), 0);

        // TargetValues gives the page's own values by reference, so this stands in for filling in
        // the settings dialog.
        page_->TargetValues().title = "Editor";
        page_->TargetValues().matchByTitle = true;
        add();
        QCOMPARE(Children(page_->RootItem()), QStringList{"Media"});
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"Save"});
        CommandEntry stored = Slot(0, 0);
        QCOMPARE(stored.groupName, std::string("Media"));
        QCOMPARE(stored.commandText, std::string("Ctrl + S"));
        QCOMPARE(stored.keyCodes[0], 17u);
        QCOMPARE(stored.keyCodes[1], std::uint32_t('S'));
        QCOMPARE(stored.actionKind, std::uint32_t(SpecificWindow));
        QCOMPARE(stored.targetTitle, std::string("Editor"));
        QCOMPARE(g_bModified.load(), 1);
    }

    void FirstGroupShowsTheFirstActiveGroupItemWithoutChangingTheActiveGroup() {
        // A number that matches no row, so that any write to the active group by the first Add
        // would show.
        g_nActiveGroup = 5;
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), -1);
        AddLaunchEntry(*page_, "Media", "Run", 0);
        QCOMPARE(ComboTexts(dialog_->ActiveGroupCombo()), QStringList{"Media"});
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), QStringList{"Media"});
        // The combo box shows row 0 while the active group is still 5: filling the box must not
        // count as the user choosing a group.
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), 0);
        QCOMPARE(g_nActiveGroup.load(), 5);
        QVERIFY(page_->RootItem().isExpanded());
        QVERIFY(page_->RootItem().child(0)->isExpanded());
    }

    void SecondEntryForAKeyIsRefusedInItsGroupButNotInAnother() {
        AddLaunchEntry(*page_, "Media", "Run", 0);
        // Answers the one question to come. "Run" on key 1 is a name already in Media, so Add asks
        // to replace it, and No leaves slot (0, 1) empty.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        AddLaunchEntry(*page_, "Media", "Run", 1);
        // Another name on a key already taken in Media is refused outright, without a question and
        // so without a scripted answer.
        AddLaunchEntry(*page_, "Media", "Other", 0);
        // Both the name and the key are used in Media, but neither clashes in another group.
        AddLaunchEntry(*page_, "Lights", "Run", 0);
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{"Replace entry \"Run\"?",
                                           "Key \"Play\" already associated with Media->Run"}));
        QCOMPARE(Slot(0, 1).commandInUse, 0u);
        QCOMPARE(Children(page_->RootItem()), (QStringList{"Media", "Lights"}));
        QCOMPARE(Slot(1, 0).entryName, std::string("Run"));
    }

    void LaunchEntryKeepsNoKeysWhateverTheEditorShows() {
        // Leaves a command in the editor first, to show that Add does not carry it over into a
        // launch entry.
        PressControlAnd(page_->CommandEdit(), Qt::Key_S);
        AddLaunchEntry(*page_, "Media", "Run", 2, "/usr/bin/env");
        CommandEntry stored = Slot(0, 2);
        QCOMPARE(stored.actionKind, std::uint32_t(LaunchApplication));
        QCOMPARE(stored.commandText, std::string());
        // The value-initialized array is all zeros, so not one key code may be left behind.
        QCOMPARE(stored.keyCodes, (std::array<std::uint32_t, kKeyCodeCount>{}));
        QCOMPARE(stored.applicationPath, std::string("/usr/bin/env"));
    }

    void EnterOnAnyControlRunsAddAndNeverClosesTheWindow() {
        page_->GroupNameEdit().setText("Media");
        page_->EntryNameEdit().setText("Run");
        page_->KeySelector().setCurrentIndex(0);
        page_->LaunchButton().click();
        page_->PathEdit().setText("/usr/bin/true");
        // The focus is on Delete, yet Return has to run Add and not press that button.
        QTest::keyClick(&page_->DeleteButton(), Qt::Key_Return);
        QCOMPARE(Children(page_->RootItem()), QStringList{"Media"});
        page_->EntryNameEdit().setText("Again");
        page_->KeySelector().setCurrentIndex(1);
        // The keypad's Enter is a key of its own in Qt, so it is tried besides Return; Escape,
        // which closes an ordinary QDialog, must leave the window open too.
        QTest::keyClick(&page_->EntryNameEdit(), Qt::Key_Enter);
        QTest::keyClick(&page_->EntryNameEdit(), Qt::Key_Escape);
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Again"}));
        QVERIFY(!dialog_->IsDestroyed());

        // Not on the window's own controls, and not in the keystroke editor, which records it.
        page_->EntryNameEdit().setText("Third");
        // Name and key are ready for a third entry, so an Add set off by either of the next two
        // key presses would show up in the tree.
        page_->KeySelector().setCurrentIndex(2);
        QTest::keyClick(&dialog_->ActiveGroupCombo(), Qt::Key_Return);
        QTest::keyClick(&page_->CommandEdit(), Qt::Key_Return);
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Again"}));
        QCOMPARE(page_->CommandEdit().text(), QString("Enter"));
    }

    void ActionsEnableTheirControlsAndTheirDialogsMayBeCancelled() {
        page_->TargetWindowButton().click();
        QVERIFY(page_->SettingsButton().isEnabled());
        QVERIFY(!page_->BrowseButton().isEnabled());
        bool shownReadOnly = false;
        // Returning false is a cancel. The page then goes back to the top-window action, but what
        // the dialog wrote into the values stays, as "kept" shows.
        page_->SetTargetDialogRunner([&](TargetWindowValues& values, bool readOnly) {
            shownReadOnly = readOnly;
            values.windowClass = "kept";
            return false;
        });
        page_->SettingsButton().click();
        QVERIFY(shownReadOnly);
        QVERIFY(page_->TopWindowButton().isChecked());
        QVERIFY(!page_->TargetWindowButton().isChecked());
        QVERIFY(!page_->SettingsButton().isEnabled());
        QCOMPARE(page_->TargetValues().windowClass, std::string("kept"));

        page_->LaunchButton().click();
        QVERIFY(page_->PathEdit().isEnabled() && page_->BrowseButton().isEnabled());
        // Answers Browse directly, so that no modal dialog opens and holds up the click.
        page_->SetFileChooser([] { return std::optional<QString>("/opt/tool"); });
        page_->BrowseButton().click();
        QCOMPARE(page_->PathEdit().text(), QString("/opt/tool"));
        // An empty answer is a cancelled dialog, and it clears the path chosen before instead of
        // keeping it.
        page_->SetFileChooser([] { return std::optional<QString>(); });
        page_->BrowseButton().click();
        QCOMPARE(page_->PathEdit().text(), QString());
    }

    void SelectionFillsTheEntryInfoBoxAndTheGroupName() {
        AddLaunchEntry(*page_, "Media", "Run", 0, "/usr/bin/env");
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        // Six values in a fixed order: the key name is at index 2 and the Info value is last,
        // which other tests here rely on.
        QCOMPARE(page_->EntryInfoTexts(),
                 (QStringList{"Run", "Media", "Play", "", "Launch Application", "/usr/bin/env"}));
        // A group has no entry to show, so all six values go blank, but its name is put in the
        // group field; ROOT clears that as well.
        page_->Tree().setCurrentItem(page_->RootItem().child(0));
        QCOMPARE(page_->EntryInfoTexts(), QStringList(6, QString()));
        QCOMPARE(page_->GroupNameEdit().text(), QString("Media"));
        page_->Tree().setCurrentItem(&page_->RootItem());
        QCOMPARE(page_->GroupNameEdit().text(), QString());
    }

    // The group's Window button: the selected group's window in the target-window dialog, kept
    // as a change to save; ROOT names no group; the session's reason when none can be followed.
    void TheGroupWindowButtonSetsTheWindowTheGroupFollows() {
        AddLaunchEntry(*page_, "Media", "Run", 0, "/usr/bin/env");
        AddLaunchEntry(*page_, "Video", "Play", 1, "/usr/bin/env");
        // Adding the two entries marks the table as changed; reset, the flag can show that the
        // window setting does so by itself.
        g_bModified = 0;
        TargetWindowValues shown;
        page_->SetTargetDialogRunner([&](TargetWindowValues& values, bool) {
            shown = values;
            // The title comes with its match flag off, so it must be dropped: the group's window
            // is stored as {"vlc", ""}.
            values = {"vlc", "ignored", true, false};
            return true;
        });
        // An entry is selected, not a group; the button then acts on the group that holds it, here
        // Video at index 1.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 1, 0));
        page_->GroupWindowButton().click();
        // Video follows no window yet, so the dialog opens with neither match set.
        QCOMPARE(shown.matchByClass || shown.matchByTitle, false);
        QVERIFY((GroupWindowOf(1) == GroupWindow{"vlc", ""}));
        QVERIFY(GroupWindowOf(0) == GroupWindow{});
        QCOMPARE(g_bModified.load(), 1);
        QVERIFY(page_->GroupWindowButton().toolTip().contains("This group follows Class vlc"));

        page_->SetFrontWindowProblem("groups cannot follow the window in front: none here");
        page_->Tree().setCurrentItem(page_->RootItem().child(1));
        // The dialog gives back the same class, so nothing changes and the problem just set is not
        // reported. `shown` also proves that the stored window is offered for editing.
        page_->GroupWindowButton().click();
        QCOMPARE(shown.windowClass, std::string("vlc"));
        QVERIFY(shown.matchByClass);
        QVERIFY(fixture_->hosts.messages.TakeTexts().empty());  // unchanged: no word

        // A real change this time: the title replaces the class, and the session's problem is told
        // although the setting is kept.
        page_->SetTargetDialogRunner([](TargetWindowValues& values, bool) {
            values = {"", "Film", false, true};
            return true;
        });
        page_->GroupWindowButton().click();
        QVERIFY((GroupWindowOf(1) == GroupWindow{"", "Film"}));
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{
                     "In this session groups cannot follow the window in front: none here"});
        page_->Tree().setCurrentItem(&page_->RootItem());
        page_->GroupWindowButton().click();
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Select a group first: its window is the one it follows"});
    }

    void DeleteActsOnlyOnTheEntryShown() {
        AddLaunchEntry(*page_, "Media", "Run", 0);
        AddLaunchEntry(*page_, "Media", "Walk", 1);
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        {
            // With the tree's signals blocked, its current item moves to Walk while the page still
            // shows Run. Delete has to notice the difference and refuse, or it would remove an
            // entry other than the one the user sees.
            QSignalBlocker quiet(page_->Tree());
            page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 1));
        }
        fixture_->hosts.messages.Clear();
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 std::vector<std::string>{"Error : No Entry selected "});
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Walk"}));

        page_->Tree().setCurrentItem(page_->RootItem().child(0));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);  // a group: nothing
        // Selected with signals on, so the tree and the Entry Info box agree again and the delete
        // goes ahead. No answer is scripted: the recording host then lets the question pass.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 1));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"Run"});
        QCOMPARE(Slot(0, 1).commandInUse, 0u);
        QCOMPARE(
            fixture_->hosts.messages.Texts(),
            (std::vector<std::string>{"Error : No Entry selected ", "Delete entry \"Walk\"?"}));
    }

    void LastEntryTakesItsGroupAlongUnlessItHasPortBytes() {
        AddLaunchEntry(*page_, "A", "one", 0);
        AddLaunchEntry(*page_, "B", "two", 0);
        AddLaunchEntry(*page_, "C", "three", 0);
        // Gives group C, number 2, the port byte 7 on key 1. This alone keeps C alive once its
        // only entry is gone.
        AddPortByte(dialog_->ParallelPort(), 2, 1, "7");
        dialog_->ActiveGroupCombo().setCurrentIndex(2);
        // The last group is the active one, so that removing B before it must renumber it.
        g_nActiveGroup = 2;

        // C loses its entry but stays as an empty group because of its byte, and the question
        // accordingly says nothing of the group going.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 2, 0));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), (QStringList{"A", "B", "C"}));
        QCOMPARE(page_->RootItem().child(2)->childCount(), 0);

        // B has neither another entry nor a byte, so it goes; groups after it move down by one, C
        // from 2 to 1.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 1, 0));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), (QStringList{"A", "C"}));
        QCOMPARE(ComboTexts(dialog_->ActiveGroupCombo()), (QStringList{"A", "C"}));
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), (QStringList{"A", "C"}));
        // C moved up a row, with its port byte, and stays the active group.
        QCOMPARE(g_nActiveGroup.load(), 1);
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), 1);
        // The byte was put in at group 2, key 1; the key is unchanged, only the group number has
        // dropped.
        QCOMPARE(Slot(1, 1).portData, std::uint8_t(7));
        QCOMPARE(dialog_->ParallelPort().RowGroup(0), 1);

        // The byte's row goes, and C with it.
        dialog_->ParallelPort().MappingList().selectRow(0);
        // Now C has neither entries nor bytes, so it leaves the tree and the selectors. This
        // deletion asks nothing, as the two recorded questions below show.
        QTest::mouseClick(&dialog_->ParallelPort().DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), QStringList{"A"});
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), QStringList{"A"});
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{"Delete entry \"three\"?",
                                           "Delete entry \"two\"? Group \"B\" has no other entry "
                                           "and goes with it."}));
    }

    void SelectingAnEntryFillsEveryFieldAndAddTakesItBackUnchanged() {
        EntryRequest top = MediaEntry("Save", 0);
        top.repeatDelay = true;
        EntryRequest target = MediaEntry("Pause", 1);
        target.action = EntryAction::TargetWindow;
        target.target = {"mpv", "Movie", true, true};
        EntryRequest byClass = MediaEntry("Next", 2);
        byClass.action = EntryAction::TargetWindow;
        byClass.target = {"mpv", "", true, false};
        EntryRequest launch = MediaEntry("Run", 3);
        launch.action = EntryAction::LaunchApplication;
        launch.applicationPath = "/usr/bin/env";
        // The launch entry uses key 3, so a fourth key name has to exist before the entries are
        // added.
        AddKeys(*dialog_, {"Power"});
        // Case i uses key i and becomes row i in Media, so one index serves both the tree and the
        // slot. In the class-only case the empty title leaves two spaces in "mpv  1 0".
        const struct {
            EntryRequest request;
            QStringList fields;
            QString info;  // the Entry Info box's Info value
        } cases[] = {
            {top,
             {"Media", "Save", "Play", "Ctrl + S 17,83,0,0,0", "top", "  0 0", "", "repeat"},
             ""},
            {target,
             {"Media", "Pause", "Stop", "Ctrl + S 17,83,0,0,0", "target", "mpv Movie 1 1", "",
              "no repeat"},
             "Title Movie + Class mpv"},
            {byClass,
             {"Media", "Next", "Mute", "Ctrl + S 17,83,0,0,0", "target", "mpv  1 0", "",
              "no repeat"},
             "Class mpv"},
            {launch,
             {"Media", "Run", "Power", " 0,0,0,0,0", "launch", "  0 0", "/usr/bin/env",
              "no repeat"},
             "/usr/bin/env"},
        };
        // Added through the engine, past the page's fields, so what the fields show later can only
        // come from selecting the entry.
        for (const auto& c : cases)
            QVERIFY(AddEntry(c.request, g_keyNames));
        for (int i = 0; i < int(std::size(cases)); ++i) {
            page_->Tree().setCurrentItem(&EntryItem(*page_, 0, i));
            QCOMPARE(FieldTexts(*page_), cases[i].fields);
            QCOMPARE(page_->EntryInfoTexts().back(), cases[i].info);
            QCOMPARE(page_->SettingsButton().isEnabled(), cases[i].fields[4] == "target");
            QCOMPARE(page_->PathEdit().isEnabled(), cases[i].fields[4] == "launch");

            // A copy taken before Add, to compare the whole entry and not just the fields on show.
            const CommandEntry before = Slot(0, i);
            // Pressing Add with a selected entry's own values meets its own name, so it asks to
            // replace it; on Yes the entry is rebuilt from the fields alone. A field that
            // selection failed to fill would make the comparison below fail.
            fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
            QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
            QCOMPARE(
                fixture_->hosts.messages.TakeTexts(),
                std::vector<std::string>{"Replace entry \"" + cases[i].request.entryName + "\"?"});
            QVERIFY(Slot(0, i) == before);
        }
        // Each was replaced in place, so there are still four and not eight.
        QCOMPARE(page_->RootItem().child(0)->childCount(), 4);
    }

    void ReplaceAsksAndOnYesReplacesTheEntryInItsSlot() {
        AddLaunchEntry(*page_, "Media", "SaveIt", 0, "/usr/bin/old");
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        page_->PathEdit().setText("/usr/bin/new");
        // Cleared after the setup so that it tells the two answers apart: still 0 after No, 1
        // after Yes.
        g_bModified = 0;

        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Replace entry \"SaveIt\"?"});
        QCOMPARE(Slot(0, 0).applicationPath, std::string("/usr/bin/old"));
        QCOMPARE(g_bModified.load(), 0);

        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(Slot(0, 0).applicationPath, std::string("/usr/bin/new"));
        QCOMPARE(g_bModified.load(), 1);
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"SaveIt"});
        // The box is refreshed by the replacement itself; the test does not select the entry
        // again.
        QCOMPARE(page_->EntryInfoTexts().back(), QString("/usr/bin/new"));
    }

    void ReplaceWithAnotherKeyMovesTheEntryUnlessThatKeyIsTaken() {
        AddLaunchEntry(*page_, "Media", "SaveIt", 0);
        AddLaunchEntry(*page_, "Media", "Other", 1);
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        fixture_->hosts.messages.Clear();

        page_->KeySelector().setCurrentIndex(1);  // Other's key: refused before any question
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Key \"Stop\" already associated with Media->Other"});
        QCOMPARE(Slot(0, 0).entryName, std::string("SaveIt"));

        // Key 2 is free, so the same name with a new key is a move: the old slot is emptied once
        // the question is answered.
        page_->KeySelector().setCurrentIndex(2);
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Replace entry \"SaveIt\"?"});
        // Compared with a default entry, so the move may leave nothing at all behind in the old
        // slot.
        QCOMPARE(Slot(0, 0), CommandEntry{});
        QCOMPARE(Slot(0, 2).entryName, std::string("SaveIt"));
        QCOMPARE(Slot(0, 2).keyName, std::string("Mute"));
        // Only the slot changes with the key; the entry keeps its row before Other.
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"SaveIt", "Other"}));
        QCOMPARE(page_->EntryInfoTexts()[2], QString("Mute"));

        // The entry shown is the one in its new slot.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        // Pressed without selecting again: the page must have followed the entry to slot (0, 2),
        // or it would look for it under the old key.
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"Other"});
        QCOMPARE(Slot(0, 2).commandInUse, 0u);
    }

    void DeleteAsksAndLeavesNoEntrySelected() {
        AddLaunchEntry(*page_, "Media", "Run", 0);
        AddLaunchEntry(*page_, "Media", "Walk", 1);
        AddLaunchEntry(*page_, "Media", "Jump", 2);
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 1));
        fixture_->hosts.messages.Clear();

        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Delete entry \"Walk\"?"});
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Walk", "Jump"}));
        // A refused delete keeps the selection, so the user can press Delete again on the same
        // entry.
        QCOMPARE(page_->Tree().currentItem(), &EntryItem(*page_, 0, 1));

        // One answer for two clicks. When Qt removes the current row it moves on to a neighbour,
        // so unless the page clears the selection the second click would aim at Run or Jump.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);  // the double click's second
        QCOMPARE(fixture_->hosts.messages.TakeTexts(),
                 std::vector<std::string>{"Delete entry \"Walk\"?"});
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Jump"}));
        // Nothing is current or selected, which is why the second click above neither asked nor
        // deleted.
        QCOMPARE(page_->Tree().currentItem(), nullptr);
        QVERIFY(page_->Tree().selectedItems().isEmpty());
        QCOMPARE(page_->EntryInfoTexts(), QStringList(6, QString()));
        QCOMPARE(page_->EntryNameEdit().text(), QString("Walk"));  // the fields stay, to add again
    }

    void DeletingTheLastEntrySaysThatItsGroupGoesWithIt() {
        AddLaunchEntry(*page_, "Media", "SaveIt", 0);
        AddLaunchEntry(*page_, "Lights", "On", 0);
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        fixture_->hosts.messages.Clear();
        // Media holds a single entry, so the question has to name the group as well; No and Yes
        // are each given to this same text.
        const std::string question =
            "Delete entry \"SaveIt\"? Group \"Media\" has no other entry and goes with it.";

        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::No});
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        // No must spare both the entry and its group, although the question covers the two
        // together.
        QCOMPARE(Children(page_->RootItem()), (QStringList{"Media", "Lights"}));
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.Texts(), (std::vector<std::string>{question, question}));
        QCOMPARE(Children(page_->RootItem()), QStringList{"Lights"});
        // Two rows have gone, the entry and its group, and still Lights must not become current in
        // their place.
        QCOMPARE(page_->Tree().currentItem(), nullptr);
    }

    // Select Group: the choice lists the groups; Zorvane.bin's part of the entry is a top-window
    // entry without keys, the action is shown in the Entry Info box and comes back on selection.
    void SelectGroupEntriesChooseTheirGroupAndShowIt() {
        AddLaunchEntry(*page_, "Media", "Run", 0, "/usr/bin/env");
        // The choice is usable only while Select Group is the action; the end of this test
        // switches back to check that it is disabled again.
        QVERIFY(!page_->GroupChoice().isEnabled());
        page_->GroupNameEdit().setText("Slides");
        page_->EntryNameEdit().setText("Back");
        page_->KeySelector().setCurrentIndex(1);
        page_->SelectGroupButton().click();
        QVERIFY(page_->GroupChoice().isEnabled());
        QStringList choices;
        for (int i = 0; i < page_->GroupChoice().count(); ++i)
            choices << page_->GroupChoice().itemText(i);
        // The two relative choices come first, then the existing groups. Slides is only typed in
        // the field so far, so it is not listed.
        QCOMPARE(choices, (QStringList{"Next Group", "Previous Group", "Media"}));
        page_->GroupChoice().setCurrentText("Media");
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        // Slides is the second group and Stop is key 1, hence slot (1, 1); in the tree the entry
        // is row 0 of its group.
        const CommandEntry stored = Slot(1, 1);
        QCOMPARE(stored.actionKind, std::uint32_t(TopWindow));
        QCOMPARE(stored.commandText, std::string());
        QVERIFY(stored.groupAction == (GroupAction{GroupAction::Kind::Named, "Media"}));
        QCOMPARE(page_->GroupChoice().count(), 4);  // Slides is a group now

        page_->Tree().setCurrentItem(&EntryItem(*page_, 1, 0));
        QCOMPARE(page_->EntryInfoTexts(), (QStringList{"Back", "Slides", "Stop", "", "Select Group",
                                                       "Select group \"Media\""}));
        QVERIFY(page_->SelectGroupButton().isChecked());
        QCOMPARE(page_->GroupChoice().currentText(), QString("Media"));

        page_->GroupChoice().setCurrentText("Previous Group");
        // The name is already in Slides, so changing the choice goes through the usual replace
        // question.
        fixture_->hosts.messages.ScriptAnswers({MessageAnswer::Yes});
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        // Previous needs no group name, so the "Media" of the replaced entry must be gone.
        QVERIFY(Slot(1, 1).groupAction == (GroupAction{GroupAction::Kind::Previous, {}}));
        page_->TopWindowButton().click();
        QVERIFY(!page_->GroupChoice().isEnabled());
    }

  private:
    std::unique_ptr<MainWindowFixture> fixture_;
    // Both pointers refer to objects owned through fixture_ and must not be used after cleanup.
    CMainDialog* dialog_ = nullptr;
    CConfigurePage* page_ = nullptr;
};

QTEST_MAIN(ConfigurePageTest)
#include "configure_page_test.moc"
