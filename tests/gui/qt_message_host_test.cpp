// Messages of the engine as message boxes: asked from a worker, answered on the user-interface
// thread, and let go when the window closes meanwhile.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "core/message_host.h"
#include "gui/app/qt_message_host.h"
#include "support/notification_stand_in.h"

namespace {

QMessageBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

// Runs the action on the user-interface thread once a box is open (inside the box's own loop).
void WhenABoxIsOpen(std::function<void(QMessageBox&)> action) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QMessageBox* box = OpenBox()) {
            timer->stop();
            timer->deleteLater();
            action(*box);
        }
    });
    timer->start(10);
}

}  // namespace

class QtMessageHostTest : public QObject {
    Q_OBJECT
  private slots:
    void WorkerWaitsForTheAnswerGivenOnTheUserInterfaceThread() {
        QtMessageHost host;
        std::atomic<int> answer{-1};
        QString text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenABoxIsOpen([&](QMessageBox& box) {
            text = box.text();
            title = box.windowTitle();
            icon = box.icon();
            box.button(QMessageBox::Yes)->click();
        });
        std::thread worker([&] {
            answer = int(host.ShowMessage("Cannot find target-window", MessageButtons::YesNo,
                                          MessageIcon::Question));
        });
        QTRY_VERIFY(answer != -1);
        worker.join();
        QCOMPARE(answer.load(), int(MessageAnswer::Yes));
        QCOMPARE(text, QString("Cannot find target-window"));
        QCOMPARE(title, QString("Zorvane"));
        QCOMPARE(icon, QMessageBox::Question);
    }

    // Details go under a message: the message's own text stays exactly as it is.
    void DetailsAreTheBoxsInformativeText() {
        QtMessageHost host;
        host.SetDetails([](const std::string& text) {
            return text == "Unable to open port COM1" ? "/dev/ttyS0: Permission denied" : "";
        });
        QString text, informative = "unset";
        WhenABoxIsOpen([&](QMessageBox& box) {
            text = box.text();
            informative = box.informativeText();
            box.button(QMessageBox::Ok)->click();
        });
        host.ShowMessage("Unable to open port COM1", MessageButtons::Ok, MessageIcon::None);
        QCOMPARE(text, QString("Unable to open port COM1"));
        QCOMPARE(informative, QString("/dev/ttyS0: Permission denied"));
        WhenABoxIsOpen([&](QMessageBox& box) {
            informative = box.informativeText();
            box.button(QMessageBox::Ok)->click();
        });
        host.ShowMessage("Other", MessageButtons::Ok, MessageIcon::None);
        QCOMPARE(informative, QString());
    }

    // Return (the default button) and Escape give the cautious answer: a question answered in
    // haste never replaces, deletes or discards anything. A question whose Yes loses nothing
    // (restoring kept changes) has Yes on Return.
    void ReturnAndEscapeGiveTheCautiousAnswer_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        for (auto [key, name] : {std::pair{Qt::Key_Return, "Return"}, {Qt::Key_Escape, "Escape"}}) {
            QTest::addRow("Ok, %s", name)
                << int(MessageButtons::Ok) << int(key) << int(MessageAnswer::Ok);
            QTest::addRow("Yes/No, %s", name)
                << int(MessageButtons::YesNo) << int(key) << int(MessageAnswer::No);
            QTest::addRow("Yes/No/Cancel, %s", name)
                << int(MessageButtons::YesNoCancel) << int(key) << int(MessageAnswer::Cancel);
        }
        QTest::addRow("Yes first, Return")
            << int(MessageButtons::YesNoYesFirst) << int(Qt::Key_Return) << int(MessageAnswer::Yes);
        QTest::addRow("Yes first, Escape")
            << int(MessageButtons::YesNoYesFirst) << int(Qt::Key_Escape) << int(MessageAnswer::No);
    }
    void ReturnAndEscapeGiveTheCautiousAnswer() {
        QFETCH(int, buttons);
        QFETCH(int, key);
        QFETCH(int, expected);
        QtMessageHost host;
        WhenABoxIsOpen([&](QMessageBox& box) { QTest::keyClick(&box, Qt::Key(key)); });
        QCOMPARE(
            int(host.ShowMessage("Replace it?", MessageButtons(buttons), MessageIcon::Question)),
            expected);
    }

    // A press's message never holds the worker: it is shown without waiting, one at a time;
    // repeats while it is shown are counted, another message comes when it is closed.
    void InformingNeverWaitsAndShowsOneAtATime() {
        QtMessageHost host;
        std::thread worker([&] {
            for (int i = 0; i < 3; ++i)
                host.Inform("\"/opt/missing\" file not found.", MessageIcon::Error);
            host.Inform("Cannot find target-window with Class = mpv", MessageIcon::Error);
        });
        worker.join();  // returned without anybody clicking
        QTRY_VERIFY(host.InformationBox());
        QMessageBox* first = host.InformationBox();
        QCOMPARE(first->text(), QString("\"/opt/missing\" file not found."));
        QTRY_COMPARE(first->informativeText(), QString("This happened 3 times."));
        QVERIFY(!first->isModal());
        first->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(host.InformationBox() && host.InformationBox() != first);
        QCOMPARE(host.InformationBox()->text(),
                 QString("Cannot find target-window with Class = mpv"));
        host.Close();
        QTRY_VERIFY(!host.InformationBox());
        host.Inform("After closing", MessageIcon::None);
        QCoreApplication::processEvents();  // the queued message is taken and left
        QVERIFY(!host.InformationBox());
    }

    // A press's message never takes the keyboard focus from the program in front, and is no
    // dialog, which a window manager would raise together with the main window.
    void InformingNeverTakesTheFocus() {
        QWidget window;
        QtMessageHost host;
        host.SetParentWindow(&window);
        host.Inform("\"/opt/missing\" file not found.", MessageIcon::Error);
        QTRY_VERIFY(host.InformationBox() && host.InformationBox()->isVisible());
        QMessageBox* box = host.InformationBox();
        QVERIFY(box->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(box->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(box->windowType(), Qt::Window);
        host.Close();
    }

    // While the window is hidden (in the tray), a press's message also reaches the desktop's
    // notification service; a stand-in records it.
    void InformingWhileHiddenNotifiesTheDesktop() {
        NotificationStandIn service;
        QVERIFY(service.Start());
        QWidget window;  // never shown: hidden
        QtMessageHost host;
        host.SetParentWindow(&window);
        host.Inform("\"/opt/missing\" file not found.", MessageIcon::Error);
        QTRY_VERIFY(host.InformationBox());
        QTRY_VERIFY_WITH_TIMEOUT(service.Notified("file not found."), 10000);
    }

    // A press's message also stays in sight on the window's note line (the only place it shows
    // in the window on Wayland), once however often it comes.
    void InformingMessagesGoToTheNoteLine() {
        QtMessageHost host;
        std::vector<std::string> notes;
        host.SetNoteLine([&](const std::string& text) { notes.push_back(text); });
        std::thread press(
            [&] { host.Inform("\"/opt/missing\" file not found.", MessageIcon::Error); });
        press.join();
        QTRY_COMPARE(notes.size(), std::size_t(1));
        QCOMPARE(notes[0], std::string("\"/opt/missing\" file not found."));
    }

    // Standard error gets a message of several lines as lines, no "\n" in them.
    void MessagesOfSeveralLinesKeepTheirLinesOnStandardError() {
        char name[] = "/tmp/zorvane-stderr-XXXXXX";
        const int file = mkstemp(name);
        QVERIFY(file >= 0);
        std::fflush(stderr);
        const int saved = dup(2);
        dup2(file, 2);
        QtMessageHost host;
        host.Close();  // answered at once, without a box
        host.ShowMessage("Remote.dat: it changed since it was read.\nReplace it?",
                         MessageButtons::YesNo, MessageIcon::Question);
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::ifstream in(name);
        const std::string written((std::istreambuf_iterator<char>(in)), {});
        close(file);
        unlink(name);
        QCOMPARE(written, std::string("Remote.dat: it changed since it was read.\nReplace it?\n"));
    }

    void ClosingLetsAWaitingWorkerGoWithTheCautiousAnswer() {
        QtMessageHost host;
        std::atomic<int> answer{-1};
        WhenABoxIsOpen([&](QMessageBox&) { host.Close(); });  // the window goes meanwhile
        std::thread worker([&] {
            answer =
                int(host.ShowMessage("Save?", MessageButtons::YesNoCancel, MessageIcon::Question));
        });
        QTRY_VERIFY(answer != -1);
        worker.join();
        QCOMPARE(answer.load(), int(MessageAnswer::Cancel));
        QTRY_VERIFY(!OpenBox());
        // Afterwards nobody is asked.
        QCOMPARE(host.ShowMessage("Later", MessageButtons::YesNo, MessageIcon::None),
                 MessageAnswer::No);
    }

    void ClosingBeforeTheBoxIsShownLetsTheWorkerGo() {
        QtMessageHost host;
        std::atomic<bool> asked{false};
        std::atomic<int> answer{-1};
        std::thread worker([&] {
            asked = true;
            answer = int(host.ShowMessage("Unable to read port COM1", MessageButtons::Ok,
                                          MessageIcon::None));
        });
        while (!asked)
            std::this_thread::yield();
        host.Close();  // no event processed yet: the box is never shown
        worker.join();
        QCOMPARE(answer.load(), int(MessageAnswer::Ok));
        QCoreApplication::processEvents();
        QVERIFY(!OpenBox());
    }
};

QTEST_MAIN(QtMessageHostTest)
#include "qt_message_host_test.moc"
