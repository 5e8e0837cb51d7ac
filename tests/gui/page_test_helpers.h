#pragma once

// Driving the Configure and Parallel-port pages of a started main window: keys in the library
// and in both key selectors, entries added through the Configure page's fields, bytes through
// the Parallel-port page's.

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "commands/command_entry.h"
#include "commands/command_table.h"
#include "core/library_lock.h"
#include "gui/main_window/main_dialog.h"
#include "gui/pages/configure_page.h"
#include "gui/pages/parallel_port_page.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/key_combo_edit.h"
#include "keys/key_library.h"

// Learned keys, as the library and both key selectors hold them.
inline void AddKeys(CMainDialog& dialog, const std::vector<std::string>& names) {
    {
        std::unique_lock lock(g_libraryLock);
        for (const std::string& name : names) {
            const std::uint32_t durations[] = {560, 1690, 560};
            AppendKey(name, durations);
        }
    }
    for (ImageComboBox* selector :
         {&dialog.Configure().KeySelector(), &dialog.ParallelPort().KeySelector()}) {
        while (selector->count() < g_nKeyCount)
            selector->AddImageItem(QString::fromStdString(g_keyNames[selector->count()]), 0, 0);
    }
}

// Key events in the keystroke editor carry Qt's key: Ctrl is code 17, Return 13, a letter its
// own code.
inline void UseTestKeyNames(CKeyComboEdit& edit) {
    edit.SetKeyReader([](const QKeyEvent& event) -> KeyOfEvent {
        if (event.key() == Qt::Key_Control)
            return {17, "Ctrl"};
        if (event.key() == Qt::Key_Return)
            return {13, "Enter"};
        const auto code = std::uint32_t(event.key()) & 0xFF;
        return {code, std::string(1, char(code))};
    });
}

// Presses Ctrl+letter in the keystroke editor.
inline void PressControlAnd(CKeyComboEdit& edit, Qt::Key letter) {
    edit.clear();
    QTest::keyPress(&edit, Qt::Key_Control);
    QTest::keyPress(&edit, letter, Qt::ControlModifier);
    QTest::keyRelease(&edit, letter, Qt::ControlModifier);
    QTest::keyRelease(&edit, Qt::Key_Control);
}

// Fills the fields for a launch entry and clicks Add.
inline void AddLaunchEntry(CConfigurePage& page, const QString& group, const QString& entry,
                           int key, const QString& path = "/usr/bin/true") {
    page.GroupNameEdit().setText(group);
    page.EntryNameEdit().setText(entry);
    page.KeySelector().setCurrentIndex(key);
    page.LaunchButton().click();
    page.PathEdit().setText(path);
    QTest::mouseClick(&page.AddButton(), Qt::LeftButton);
}

// Selects the group and key on the Parallel-port page, types the byte and clicks Add.
inline void AddPortByte(CParallelPortPage& page, int group, int key, const QString& data) {
    page.GroupSelector().setCurrentIndex(group);
    page.KeySelector().setCurrentIndex(key);
    page.DataEdit().setText(data);
    QTest::mouseClick(&page.AddButton(), Qt::LeftButton);
}

// A copy of slot [group][slot] of the command table.
inline CommandEntry Slot(int group, int slot) {
    std::shared_lock lock(g_libraryLock);
    return g_commandTable[group][slot];
}

inline QStringList ComboTexts(const QComboBox& combo) {
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}
