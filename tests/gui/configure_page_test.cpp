// The Configure page of the started main window on the offscreen platform, with recording hosts:
// Add with its checks in order, the actions and their dialogs, the Entry Info box, Delete and the
// groups that leave with their last entry.

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/host.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"

namespace {

// The texts come in row order and only from direct children, so one comparison checks the number,
// the names and the order of the rows. Called on the root it lists groups, called on a group it
// lists that group's entries.
QStringList Children(const QTreeWidgetItem& item) {
    QStringList texts;
    for (int i = 0; i < item.childCount(); ++i)
        texts << item.child(i)->text(0);
    return texts;
}

// Both numbers are tree rows, and both rows must exist, because child() returns null out of range
// and the result is dereferenced. When a group leaves, the groups below it move up, so the same
// numbers can then mean another entry.
QTreeWidgetItem& EntryItem(CConfigurePage& page, int group, int entry) {
    return *page.RootItem().child(group)->child(entry);
}

}  // namespace

// QtTest calls init before and cleanup after each test slot, so every test has its own window. The
// tests also read and set program globals such as g_bModified and g_nActiveGroup, and several
// count on g_bModified being 0 at the start.
class ConfigurePageTest : public QObject {
    Q_OBJECT
  private slots:
    // The order matters: the page exists only once the window has started, and the keys are added
    // through that window. The tests then name the keys by index: 0 is Play, 1 is Stop, 2 is Mute.
    void init() {
        fixture_ = std::make_unique<MainWindowFixture>();
        dialog_ = &fixture_->Start();
        page_ = &dialog_->Configure();
        UseTestKeyNames(page_->CommandEdit());
        AddKeys(*dialog_, {"Play", "Stop", "Mute"});
        // This comes last so that nothing reported during the setup shows up in the exact message
        // lists the tests compare.
        fixture_->hosts.messages.Clear();
    }
    // dialog_ and page_ keep their old values here and must not be used until the next init sets
    // them again.
    void cleanup() { fixture_.reset(); }

    void StartsWithRootOnlyAndTheTopWindowAction() {
        QCOMPARE(page_->Tree().topLevelItemCount(), 1);
        QCOMPARE(page_->RootItem().text(0), QString("ROOT"));
        QCOMPARE(page_->RootItem().childCount(), 0);
        QVERIFY(page_->TopWindowButton().isChecked());
        QVERIFY(!page_->SettingsButton().isEnabled());
        QVERIFY(!page_->PathEdit().isEnabled());
        QVERIFY(!page_->BrowseButton().isEnabled());
        QVERIFY(!page_->RepeatDelayBox().isChecked());
    }

    // The fields are filled one at a time, and each click must stop at the first check that still
    // fails. The seven clicks therefore give seven messages, and their order is the order of the
    // checks.
    void AddChecksItsFieldsInOrderAndChangesNothingUntilTheyPass() {
        auto add = [&] { QTest::mouseClick(&page_->AddButton(), Qt::LeftButton); };
        // With no key chosen and no names given, several checks could fail at once; the expected
        // message shows that the group name is looked at first.
        page_->KeySelector().setCurrentIndex(-1);
        add();
        // A name of spaces counts as empty, so this click repeats the first message.
        page_->GroupNameEdit().setText("  ");
        add();
        page_->GroupNameEdit().setText(" Media ");
        add();
        // The key is still unset from the start of the test, so this click gets past both names
        // and stops at the key.
        page_->EntryNameEdit().setText("Save");
        add();
        // The action is still the top window, which needs keystrokes, and none have been recorded
        // yet.
        page_->KeySelector().setCurrentIndex(0);
        add();
        page_->LaunchButton().click();
        add();
        page_->TargetWindowButton().click();
        // The keystrokes have to be recorded before this click, so that the missing window
        // settings are what stops it.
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
        // Seven refused clicks leave neither a group in the tree nor the modified flag set,
        // although the later ones had a valid group name.
        QCOMPARE(page_->RootItem().childCount(), 0);
        QCOMPARE(g_bModified.load(), 0);

        // Filling the values directly takes the place of the settings dialog. A title with its
        // match switched on is enough; the window class is not needed.
        page_->TargetValues().title = "Editor";
        page_->TargetValues().matchByTitle = true;
        add();
        QCOMPARE(Children(page_->RootItem()), QStringList{"Media"});
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"Save"});
        // The slot is addressed by group and key, so this is the first group with key 0. The group
        // name was typed as " Media " and is stored without its outer spaces.
        CommandEntry stored = Slot(0, 0);
        QCOMPARE(stored.groupName, std::string("Media"));
        QCOMPARE(stored.commandText, std::string("Ctrl + S"));
        // The codes are virtual-key codes in press order: 17 for Ctrl, then 83, the character code
        // of S.
        QCOMPARE(stored.keyCodes[0], 17u);
        QCOMPARE(stored.keyCodes[1], std::uint32_t('S'));
        QCOMPARE(stored.actionKind, std::uint32_t(SpecificWindow));
        QCOMPARE(stored.targetTitle, std::string("Editor"));
        QCOMPARE(g_bModified.load(), 1);
    }

    void FirstGroupShowsTheFirstActiveGroupItemWithoutChangingTheActiveGroup() {
        // The active group points at a group that does not exist yet, so the selector has nothing
        // to show. Adding the first group selects its item in the selector, but the global must
        // stay 5.
        g_nActiveGroup = 5;
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), -1);
        AddLaunchEntry(*page_, "Media", "Run", 0);
        QCOMPARE(ComboTexts(dialog_->ActiveGroupCombo()), QStringList{"Media"});
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), QStringList{"Media"});
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), 0);
        QCOMPARE(g_nActiveGroup.load(), 5);
        QVERIFY(page_->RootItem().isExpanded());
        QVERIFY(page_->RootItem().child(0)->isExpanded());
    }

    // The four adds in turn: "Run" for key 0 is stored; "Run" for key 1 is refused because the
    // name is taken in Media; "Other" for key 0 is refused because the key is taken there; "Run"
    // for key 0 in Lights is stored, since both rules apply within one group only.
    void SecondEntryForAKeyIsRefusedInItsGroupButNotInAnother() {
        AddLaunchEntry(*page_, "Media", "Run", 0);
        AddLaunchEntry(*page_, "Media", "Run", 1);
        AddLaunchEntry(*page_, "Media", "Other", 0);
        AddLaunchEntry(*page_, "Lights", "Run", 0);
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 (std::vector<std::string>{"Entry \"Run\" already exists in group \"Media\"",
                                           "Key \"Play\" already associated with Media->Run"}));
        QCOMPARE(Children(page_->RootItem()), (QStringList{"Media", "Lights"}));
        QCOMPARE(Slot(1, 0).entryName, std::string("Run"));
    }

    void LaunchEntryKeepsNoKeysWhateverTheEditorShows() {
        // Ctrl + S is recorded first, so an Add that copied the editor whatever the action would
        // leave a text and codes in the stored entry.
        PressControlAnd(page_->CommandEdit(), Qt::Key_S);
        AddLaunchEntry(*page_, "Media", "Run", 2, "/usr/bin/env");
        CommandEntry stored = Slot(0, 2);
        QCOMPARE(stored.actionKind, std::uint32_t(LaunchApplication));
        QCOMPARE(stored.commandText, std::string());
        // A value-initialized array is all zeros, so this requires each of the kKeyCodeCount codes
        // to be 0.
        QCOMPARE(stored.keyCodes, (std::array<std::uint32_t, kKeyCodeCount>{}));
        QCOMPARE(stored.applicationPath, std::string("/usr/bin/env"));
    }

    void EnterOnAnyControlRunsAddAndNeverClosesTheWindow() {
        page_->GroupNameEdit().setText("Media");
        page_->EntryNameEdit().setText("Run");
        page_->KeySelector().setCurrentIndex(0);
        page_->LaunchButton().click();
        page_->PathEdit().setText("/usr/bin/true");
        // Return is sent to the Delete button itself, and the new group shows that it ran Add and
        // did not press the button.
        QTest::keyClick(&page_->DeleteButton(), Qt::Key_Return);
        QCOMPARE(Children(page_->RootItem()), QStringList{"Media"});
        // Only the name and the key change. The group, the action and the path are still those of
        // the first entry, which is why this second Add succeeds.
        page_->EntryNameEdit().setText("Again");
        page_->KeySelector().setCurrentIndex(1);
        QTest::keyClick(&page_->EntryNameEdit(), Qt::Key_Enter);
        QTest::keyClick(&page_->EntryNameEdit(), Qt::Key_Escape);
        QCOMPARE(Children(*page_->RootItem().child(0)), (QStringList{"Run", "Again"}));
        QVERIFY(!dialog_->IsDestroyed());

        // Not on the window's own controls, and not in the keystroke editor, which records it.
        page_->EntryNameEdit().setText("Third");
        // The third entry is complete, so an Add started by either of the next two keys would
        // succeed and show up as a third child.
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
        // Returning false means the dialog was cancelled. The lambda writes to a local variable,
        // so the runner must not be called after this test has ended.
        page_->SetTargetDialogRunner([&](TargetWindowValues& values, bool readOnly) {
            shownReadOnly = readOnly;
            values.windowClass = "kept";
            return false;
        });
        page_->SettingsButton().click();
        QVERIFY(shownReadOnly);
        // Cancelling puts the action back to the top window and so disables the settings button
        // again, yet the values the dialog wrote are kept.
        QVERIFY(page_->TopWindowButton().isChecked());
        QVERIFY(!page_->TargetWindowButton().isChecked());
        QVERIFY(!page_->SettingsButton().isEnabled());
        QCOMPARE(page_->TargetValues().windowClass, std::string("kept"));

        page_->LaunchButton().click();
        QVERIFY(page_->PathEdit().isEnabled() && page_->BrowseButton().isEnabled());
        page_->SetFileChooser([] { return std::optional<QString>("/opt/tool"); });
        page_->BrowseButton().click();
        QCOMPARE(page_->PathEdit().text(), QString("/opt/tool"));
        // An empty optional is a cancelled choice. It clears the path and does not keep
        // "/opt/tool" from the choice before.
        page_->SetFileChooser([] { return std::optional<QString>(); });
        page_->BrowseButton().click();
        QCOMPARE(page_->PathEdit().text(), QString());
    }

    void SelectionFillsTheEntryInfoBoxAndTheGroupName() {
        AddLaunchEntry(*page_, "Media", "Run", 0, "/usr/bin/env");
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        // The fourth text is empty for this launch entry, while the last one holds the path of the
        // application.
        QCOMPARE(page_->EntryInfoTexts(),
                 (QStringList{"Run", "Media", "Play", "", "Launch Application", "/usr/bin/env"}));
        // A group row empties all six texts but puts its name into the group field; the root row
        // empties that field as well.
        page_->Tree().setCurrentItem(page_->RootItem().child(0));
        QCOMPARE(page_->EntryInfoTexts(), QStringList(6, QString()));
        QCOMPARE(page_->GroupNameEdit().text(), QString("Media"));
        page_->Tree().setCurrentItem(&page_->RootItem());
        QCOMPARE(page_->GroupNameEdit().text(), QString());
    }

    void DeleteActsOnlyOnTheEntryShown() {
        AddLaunchEntry(*page_, "Media", "Run", 0);
        AddLaunchEntry(*page_, "Media", "Walk", 1);
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 0));
        {
            // With its signals blocked the tree moves to "Walk" unnoticed by the page, so the box
            // still shows "Run". Delete must then refuse and remove neither of the two. The block
            // ends with the braces, so later selections are seen again.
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
        // Now the selection is announced, so the entry shown and the current row agree and the
        // delete goes through.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 0, 1));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(*page_->RootItem().child(0)), QStringList{"Run"});
        QCOMPARE(Slot(0, 1).commandInUse, 0u);
        // The one message is the refusal from before: deleting on a group row and deleting "Walk"
        // both stay silent.
        QCOMPARE(fixture_->hosts.messages.Texts().size(), std::size_t(1));
    }

    void LastEntryTakesItsGroupAlongUnlessItHasPortBytes() {
        AddLaunchEntry(*page_, "A", "one", 0);
        AddLaunchEntry(*page_, "B", "two", 0);
        AddLaunchEntry(*page_, "C", "three", 0);
        // The byte belongs to group 2, which is C, and to key 1, so C holds something besides its
        // entry for key 0.
        AddPortByte(dialog_->ParallelPort(), 2, 1, "7");
        // Selector and global are both put on C, so that the checks below can see both follow it
        // when its row changes.
        dialog_->ActiveGroupCombo().setCurrentIndex(2);
        g_nActiveGroup = 2;

        // C loses its only entry but keeps its row, now without children, because of the port
        // byte.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 2, 0));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), (QStringList{"A", "B", "C"}));
        QCOMPARE(page_->RootItem().child(2)->childCount(), 0);

        // B has no port byte, so it leaves with its entry. C moves from row 2 to row 1 in the
        // tree, in both selectors and in the command table.
        page_->Tree().setCurrentItem(&EntryItem(*page_, 1, 0));
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), (QStringList{"A", "C"}));
        QCOMPARE(ComboTexts(dialog_->ActiveGroupCombo()), (QStringList{"A", "C"}));
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), (QStringList{"A", "C"}));
        // C moved up a row, with its port byte, and stays the active group.
        QCOMPARE(g_nActiveGroup.load(), 1);
        QCOMPARE(dialog_->ActiveGroupCombo().currentIndex(), 1);
        QCOMPARE(Slot(1, 1).portData, std::uint8_t(7));
        QCOMPARE(dialog_->ParallelPort().RowGroup(0), 1);

        // The byte's row goes, and C with it.
        dialog_->ParallelPort().MappingList().selectRow(0);
        QTest::mouseClick(&dialog_->ParallelPort().DeleteButton(), Qt::LeftButton);
        QCOMPARE(Children(page_->RootItem()), QStringList{"A"});
        QCOMPARE(ComboTexts(dialog_->ParallelPort().GroupSelector()), QStringList{"A"});
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
    }

  private:
    // The fixture owns the window; the two pointers below only refer into it and are valid between
    // init and cleanup.
    std::unique_ptr<MainWindowFixture> fixture_;
    CMainDialog* dialog_ = nullptr;
    CConfigurePage* page_ = nullptr;
};

// The macro supplies main with the application object and runs the slots. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ConfigurePageTest)
#include "configure_page_test.moc"
