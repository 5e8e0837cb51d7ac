// The Parallel-port page of the started main window on the offscreen platform, with recording
// hosts: the data box's texts, where new rows go, the checks of Add and Delete, and what a row's
// deletion leaves of its slot.

#include <QTableWidget>

#include "commands/command_entry.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/port_pin_picture.h"
#include "keys/key_deletion.h"
#include "main_window_fixture.h"
#include "page_test_helpers.h"
#include "settings/settings_in_force.h"

// Drives the page through its real widgets and checks three results of each action: the rows of
// the mapping list, the slot in the command table and the messages the host recorded. Every test
// starts from the same state, set up by init(): three keys, three groups and a launch entry on key
// 0 of each group. Row texts come from the page, while Slot() reads the table itself, so a row and
// its slot cannot drift apart unnoticed.
class ParallelPortPageTest : public QObject {
    Q_OBJECT
  private slots:
    // The window has to be started before the keys and entries go in, as those are added through
    // its pages. Keys get the indexes 0 to 2, and groups A, B and C the same in the group
    // selector. Slots [0][0], [1][0] and [2][0] then hold a command, while those of keys 1 and 2
    // are empty.
    void init() {
        fixture_ = std::make_unique<MainWindowFixture>();
        dialog_ = &fixture_->Start();
        page_ = &dialog_->ParallelPort();
        AddKeys(*dialog_, {"Play", "Stop", "Mute"});
        for (const char* group : {"A", "B", "C"})
            AddLaunchEntry(dialog_->Configure(), group, "run", 0);
        // Tests compare the whole message list, so anything recorded during set-up must be gone
        // first.
        fixture_->hosts.messages.Clear();
    }
    // Destroys the window and restores the working directory; dialog_ and page_ dangle from here
    // until the next init().
    void cleanup() { fixture_.reset(); }

    void StartsWithTheDataBoxAtFFAndThePinTips() {
        QCOMPARE(page_->DataEdit().text(), QString("0xFF"));
        QCOMPARE(page_->MappingList().columnCount(), 3);
        QCOMPARE(page_->Pins().Pin(10).toolTip(), QString("Status-bit S6"));
        QCOMPARE(page_->Pins().Pin(11).toolTip(), QString("Status-bit S7"));
    }

    // Each row is run as a separate test with its own init(), so no byte from an earlier row is
    // left in slot [0][1].
    void DataTextIsReadAsHexadecimal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");  // -1: refused
        QTest::newRow("ff") << "ff" << 255;
        QTest::newRow("FF") << "FF" << 255;
        QTest::newRow("0xff") << "0xff" << 255;
        QTest::newRow("0XFF") << "0XFF" << 255;
        // No hexadecimal digit: refused, never the byte 0x0.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("not hexadecimal") << "zz" << -1;
        QTest::newRow("prefix alone") << "0x" << -1;
        // Hexadecimal 100 is 256, the first value that no longer fits a byte.
        QTest::newRow("100") << "100" << -1;
        // 0x10000 is 65536, whose low 16 bits are zero: cut to 16 bits before the range check, it
        // would pass as 0.
        QTest::newRow("10000") << "10000" << -1;
        // 0x100FF is 65791; its low 16 bits are 0x00FF, so the same cut would let it pass as 255.
        QTest::newRow("100FF") << "100FF" << -1;
    }
    void DataTextIsReadAsHexadecimal() {
        QFETCH(QString, text);
        QFETCH(int, value);
        // Key 1 has no launch entry, so whatever shows up in slot [0][1] comes from this click.
        AddPortByte(*page_, 0, 1, text);
        if (value < 0) {
            QCOMPARE(
                fixture_->hosts.messages.Texts(),
                std::vector<std::string>{"Invalid Value, Value should be between 0 and 0xFF "});
            QCOMPARE(page_->MappingList().rowCount(), 0);
            // A refused text must leave the table as untouched as the list.
            QCOMPARE(Slot(0, 1).portInUse, 0u);
            return;
        }
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        QCOMPARE(Slot(0, 1).portData, std::uint8_t(value));
        // The row shows the stored value, not the typed text: "ff" and "0XFF" both appear as
        // "0xFF". Only the digits are put in upper case, the x stays small.
        QCOMPARE(page_->RowTexts(0)[2], "0x" + QString::number(value, 16).toUpper());
    }

    // The fourth byte belongs to group A, whose rows are 0 and 1, so it goes in at row 2 and
    // pushes the row of B down to 3. The byte for C then lands at row 4.
    void NewRowGoesAfterTheRowsOfItsGroup() {
        AddPortByte(*page_, 0, 0, "1");
        AddPortByte(*page_, 0, 1, "2");
        AddPortByte(*page_, 1, 0, "3");
        AddPortByte(*page_, 0, 2, "4");
        AddPortByte(*page_, 2, 0, "5");
        QCOMPARE(page_->MappingList().rowCount(), 5);
        QCOMPARE(page_->RowTexts(2), (QStringList{"A", "Mute", "0x4"}));
        // The cell itself holds the group name behind three spaces, which RowTexts() leaves out.
        QCOMPARE(page_->MappingList().item(2, 0)->text(), QString("   A"));
        QCOMPARE(page_->RowTexts(4), (QStringList{"C", "Play", "0x5"}));
        // The row added last becomes the current one, which lets Delete follow Add directly.
        QCOMPARE(page_->MappingList().currentRow(), 4);
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
    }

    // One selector at a time is set to -1 (nothing chosen) while the other stays valid, so each
    // message can be traced to one check.
    void AddChecksKeyGroupAndABytePresentAlready() {
        page_->GroupSelector().setCurrentIndex(0);
        page_->KeySelector().setCurrentIndex(-1);
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        page_->KeySelector().setCurrentIndex(0);
        page_->GroupSelector().setCurrentIndex(-1);
        QTest::mouseClick(&page_->AddButton(), Qt::LeftButton);
        AddPortByte(*page_, 0, 1, "9");
        AddPortByte(*page_, 0, 1, "9");
        // The same key and byte in group B are accepted: the check for a byte already present is
        // per slot, not per key. That makes two rows from three clicks.
        AddPortByte(*page_, 1, 1, "9");
        QCOMPARE(
            fixture_->hosts.messages.Texts(),
            (std::vector<std::string>{"Error : No key specified ", "Error : No Group specified ",
                                      "Data for key \"Stop\" is already assigned "}));
        QCOMPARE(page_->MappingList().rowCount(), 2);
    }

    void EnterAddsAndEscapeKeepsThePage() {
        page_->GroupSelector().setCurrentIndex(1);
        page_->KeySelector().setCurrentIndex(2);
        page_->DataEdit().setText("0x3c");
        dialog_->SwitchToPage(CMainDialog::ParallelPortPage);
        QTest::keyClick(&page_->DataEdit(), Qt::Key_Return);
        QTest::keyClick(&page_->DataEdit(), Qt::Key_Escape);
        QCOMPARE(Slot(1, 2).portData, std::uint8_t(0x3C));
        QCOMPARE(page_->RowTexts(0), (QStringList{"B", "Mute", "0x3C"}));
        // Escape in the data box must not reach the dialog as a request to close.
        QVERIFY(!dialog_->IsDestroyed());
    }

    // Slot [1][0] carries both the launch entry from init() and the port byte. Deleting the row
    // may clear only the port part, so the command and the group's name in the selector survive.
    void DeletingARowKeepsTheSlotsCommand() {
        AddPortByte(*page_, 1, 0, "12");
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);  // the new row is selected
        QCOMPARE(page_->MappingList().rowCount(), 0);
        CommandEntry slot = Slot(1, 0);
        QCOMPARE(slot.portInUse, 0u);
        QCOMPARE(slot.commandInUse, 1u);
        QCOMPARE(slot.entryName, std::string("run"));
        QCOMPARE(ComboTexts(page_->GroupSelector()), (QStringList{"A", "B", "C"}));

        page_->MappingList().clearSelection();
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        // The single message belongs to the second click, which had no selected row; the first
        // deletion was silent.
        QCOMPARE(fixture_->hosts.messages.Texts(),
                 std::vector<std::string>{"Unable to delete selected item"});
    }

    // With key 1 ("Stop") gone, "Mute" moves from index 2 to 1, and its row has to point to slot 1
    // from then on. Deleting by the old index would leave the byte in slot [0][1] without a row to
    // remove it by.
    void RowsOfLaterKeysFollowADeletedKey() {
        AddPortByte(*page_, 0, 0, "1");
        AddPortByte(*page_, 0, 2, "3");
        QVERIFY(DeleteKey(1));
        QCOMPARE(page_->RowTexts(1), (QStringList{"A", "Mute", "0x3"}));
        QCOMPARE(page_->RowSlot(1), 1);
        page_->MappingList().selectRow(1);
        QTest::mouseClick(&page_->DeleteButton(), Qt::LeftButton);
        QCOMPARE(fixture_->hosts.messages.Texts(), std::vector<std::string>{});
        QCOMPARE(page_->MappingList().rowCount(), 1);
        QCOMPARE(Slot(0, 1).portInUse, 0u);
        // The byte of "Play", a key before the deleted one, keeps its slot and value.
        QCOMPARE(Slot(0, 0).portData, std::uint8_t(1));
    }

    // The port holds 0x05, and D3 is bit 3, worth 8, so the click must write 5 + 8 = 13 and keep
    // bits 0 and 2. The log gives address and value in decimal. Other log entries are allowed, as
    // the write is only searched for.
    void FlippingADataPinWritesThatLineOnly() {
        g_settingsPage.m_bParallelPortAccess = 1;
        fixture_->hosts.actions.portValue = 0x05;
        fixture_->hosts.actions.ClearLog();
        QTest::mouseClick(&page_->Pins().Pin(5), Qt::LeftButton);  // D3
        std::vector<std::string> log = fixture_->hosts.actions.Log();
        QVERIFY(std::find(log.begin(), log.end(), "port write 888 13") != log.end());
    }

  private:
    // Owns the window; the two pointers below are borrowed from it.
    std::unique_ptr<MainWindowFixture> fixture_;
    CMainDialog* dialog_ = nullptr;
    CParallelPortPage* page_ = nullptr;
};

QTEST_MAIN(ParallelPortPageTest)
#include "parallel_port_page_test.moc"
