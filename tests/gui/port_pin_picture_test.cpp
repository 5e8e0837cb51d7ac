// The connector picture with its pin buttons on the offscreen platform, over the recording
// host's port.

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <thread>

#include "core/message_host.h"
#include "gui/app/resources.h"
#include "gui/widgets/icon_button.h"
#include "gui/widgets/port_pin_picture.h"
#include "parport/parallel_port.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"

namespace {

using Texts = std::vector<std::string>;

// Compares the pixels, since the pixmap a button shows and one loaded afresh are separate objects.
bool Shows(const IconButton& pin, const char* icon) {
    return pin.ShownIcon().toImage() == ResourcePixmap(icon).toImage();
}

// The port writes the recording host saw, as "port write ADDRESS VALUE".
Texts Writes(RecordingActions& actions) {
    // Keeps the order of the log and drops its other entries, so a test can compare the exact
    // sequence of writes.
    Texts writes;
    for (const std::string& line : actions.Log())
        if (line.starts_with("port write"))
            writes.push_back(line);
    return writes;
}

// The pins that show a lit dot, as bits: pin b + 2 is bit b; any other pin lit is a fault.
int LitPins(const PortPinPicture& picture) {
    int lit = 0;
    for (int pin = 1; pin <= PortPinPicture::kPinCount; ++pin) {
        // Only the lit icon counts; a highlighted but unlit pin is not taken as lit.
        if (!Shows(picture.Pin(pin), "icons/pin_lit.png"))
            continue;
        // -1 matches none of the masks the tests expect, so a lit pin outside 2 to 9 fails the
        // comparison.
        if (pin < 2 || pin > 9)
            return -1;
        // Pin 2 gives 0x01, pin 5 gives 0x08 and pin 9 gives 0x80.
        lit |= 1 << (pin - 2);
    }
    return lit;
}

}  // namespace

// Checks the picture on its own, without the main window: where its pins lie, which icons and tips
// they show, and what a click sends to the port. Clicks are followed from the button through the
// recorded port writes back to the lit dots. The last two tests go the other way, from
// WriteDataByte() to whichever picture is registered as the data pin view.
class PortPinPictureTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { InitResources(); }
    // Access is switched on for every test because one of them turns this global setting off. The
    // port address is read here so that the expected log texts follow the address in force.
    void init() {
        host_ = std::make_unique<HostFixture>();
        g_settingsPage.m_bParallelPortAccess = 1;
        port_ = g_wParallelPortAddress;
    }
    void cleanup() { host_.reset(); }

    void HoveredPinsShowWhatTheyCarry() {
        QWidget page;
        page.resize(700, 500);
        auto* picture = new PortPinPicture(&page);
        // Away from the page's corner, picture and page coordinates differ, so the test has to map
        // between them.
        picture->move(99, 312);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        const std::pair<int, const char*> expected[] = {
            {10, "Status-bit S6"}, {11, "Status-bit S7"}, {1, "Control-bit C0"},
            {2, "Data-bit D0"},    {9, "Data-bit D7"},    {25, "GND"}};
        for (auto [pin, tip] : expected) {
            QPoint at = picture->mapTo(&page, picture->Pin(pin).geometry().center());
            QTest::mouseMove(&page, at);
            // Looking the widget up by position proves that the pin is on top there and nothing
            // covers it.
            QWidget* hovered = page.childAt(at);
            QCOMPARE(hovered, &picture->Pin(pin));
            // Sending the tooltip event directly avoids waiting for the hover delay. It takes the
            // position twice, relative to the pin and on the screen.
            QHelpEvent help(QEvent::ToolTip, hovered->mapFrom(&page, at), page.mapToGlobal(at));
            QCoreApplication::sendEvent(hovered, &help);
            // Polls, because the tip of the previous pin may still be showing.
            QTRY_COMPARE(QToolTip::text(), QString(tip));
        }
    }

    void PinsLieOnTheConnectorWithoutOverlapping() {
        PortPinPicture picture;
        QCOMPARE(picture.size(), ResourcePixmap("images/connector.png").size());
        for (int pin = 1; pin <= PortPinPicture::kPinCount; ++pin) {
            QRect place = picture.Pin(pin).geometry();
            QVERIFY2(picture.rect().contains(place), qPrintable(QString::number(pin)));
            // Starting at pin + 1 tests each pair once.
            for (int other = pin + 1; other <= PortPinPicture::kPinCount; ++other)
                QVERIFY(!place.intersects(picture.Pin(other).geometry()));
        }
        // Pin 1 at the right end of the top row, pin 13 at its left end, 14 below pin 1.
        QVERIFY(picture.Pin(1).x() > picture.Pin(13).x());
        QVERIFY(picture.Pin(14).y() > picture.Pin(1).y());
    }

    // From 0x05 the first click sets bit 3 and gives 0x0D (13); the second clears it again and
    // gives 5. The second result depends on the recording host keeping the byte written last.
    void ClickingADataPinFlipsOnlyItsLine() {
        PortPinPicture picture;
        host_->actions.portValue = 0x05;
        QTest::mouseClick(&picture.Pin(5), Qt::LeftButton);  // D3
        std::string port = "port write " + std::to_string(port_);
        QCOMPARE(Writes(host_->actions), Texts{port + " 13"});
        QCOMPARE(picture.ShownData(), 0x0D);
        QCOMPARE(LitPins(picture), 0x0D);

        QTest::mouseClick(&picture.Pin(5), Qt::LeftButton);
        QCOMPARE(Writes(host_->actions), (Texts{port + " 13", port + " 5"}));
        QCOMPARE(LitPins(picture), 0x05);

        host_->actions.ClearLog();
        // Control, status and ground pins are not switchable here: the whole log is compared, so a
        // click on them may cause no recorded action at all.
        for (int pin : {1, 10, 11, 14, 25})
            QTest::mouseClick(&picture.Pin(pin), Qt::LeftButton);
        QCOMPARE(host_->actions.Log(), Texts{});
        QCOMPARE(host_->messages.Texts(), Texts{});
    }

    void ClickingWithAccessOffOnlyTellsTheUser() {
        PortPinPicture picture;
        // Turned off after the picture was built, so the click has to go by the current setting,
        // not one remembered from construction.
        g_settingsPage.m_bParallelPortAccess = 0;
        QTest::mouseClick(&picture.Pin(2), Qt::LeftButton);
        QCOMPARE(host_->messages.Texts(), Texts{"Parallel Port Access Not Enabled"});
        QCOMPARE(host_->actions.Log(), Texts{});
        QCOMPARE(LitPins(picture), 0);
    }

    // Three cases under the pointer: pin 2 is lit and keeps its icon, pin 3 is an unlit data pin
    // and gets the highlight, and pin 10 is no data pin and stays plain.
    void AnUnlitDataPinLightsUpUnderThePointerALitOneStaysLit() {
        QWidget page;
        page.resize(500, 200);
        auto* picture = new PortPinPicture(&page);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        picture->ShowDataPins(0x01);  // D0 lit, D1 not
        for (int pin : {2, 3, 10}) {
            // The picture was not moved and sits at the page's origin, so pin coordinates serve as
            // page coordinates.
            QTest::mouseMove(&page, picture->Pin(pin).geometry().center());
            QTRY_VERIFY(picture->Pin(pin).underMouse());
            const char* expected = pin == 2   ? "icons/pin_lit.png"
                                   : pin == 3 ? "icons/pin_unlit_highlighted.png"
                                              : "icons/pin_unlit_normal.png";
            QVERIFY2(Shows(picture->Pin(pin), expected), expected);
        }
        // Once the pointer is elsewhere, pin 3 must be back to its plain icon.
        QTest::mouseMove(&page, QPoint(5, 150));
        QTRY_VERIFY(Shows(picture->Pin(3), "icons/pin_unlit_normal.png"));
    }

    void AByteWrittenOnAnotherThreadShowsOnThePictureThread() {
        PortPinPicture picture;
        // Constructing the picture is enough to register it as the view that WriteDataByte()
        // updates.
        QCOMPARE(GetDataPinView(), &picture);
        std::thread recognition([] { WriteDataByte(0x81); });
        recognition.join();
        // After join() the write is complete, but this thread has not run its event loop yet, so
        // the picture must still show 0. QTRY_COMPARE then processes events until the update
        // arrives.
        QCOMPARE(picture.ShownData(), 0);  // handed over, not done on the worker
        QTRY_COMPARE(picture.ShownData(), 0x81);
        QCOMPARE(LitPins(picture), 0x81);
    }

    void ThePictureStopsShowingPinsWhenItGoes() {
        { PortPinPicture picture; }
        // The destructor has to withdraw the registration, or the next write would reach a
        // destroyed widget.
        QCOMPARE(GetDataPinView(), nullptr);
        WriteDataByte(0x10);  // nothing to show it on, nothing breaks
        // The byte still goes to the port; only the display is skipped.
        QCOMPARE(host_->actions.portValue, 0x10);
    }

  private:
    std::unique_ptr<HostFixture> host_;
    std::uint16_t port_ = 0;
};

QTEST_MAIN(PortPinPictureTest)
#include "port_pin_picture_test.moc"
