// The keystroke editor and the target-window dialog on a real X server (ctest runs this under
// xvfb-run, once at 100 % and once with QT_SCALE_FACTOR=2): the pointer and keyboard are driven
// with XTest, as a user would drive them. With ZORVANE_SHOTS set to a folder, pictures of the
// dialog and the connector are saved there to be looked at.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "core/message_host.h"
#include "gui/app/resources.h"
#include "gui/dialogs/target_window_dialog.h"
#include "gui/pages/skinned_page.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/key_combo_edit.h"
#include "gui/widgets/port_pin_picture.h"
#include "gui/widgets/target_picker_button.h"
#include "settings/settings_in_force.h"
#include "support/recording_host.h"
#include "test_client.h"

// Xlib last: its macros (None, Bool, KeyPress) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

namespace {

using Texts = std::vector<std::string>;

const char* const kClass = "ZorvaneTargetTest";
const char* const kTitle = "Target Practice";

// Where a widget's centre is on the screen, in the X server's pixels.
QPoint ScreenCentre(const QWidget& widget) {
    qreal scale = widget.window()->windowHandle()->devicePixelRatio();
    QPoint logical = widget.mapToGlobal(widget.rect().center());
    return QPoint(qRound(logical.x() * scale), qRound(logical.y() * scale));
}

}  // namespace

class EditorsOnXTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        InitResources();
        QApplication::setFont(QFont("DejaVu Sans", 8));  // as the program sets it
        display_ = XOpenDisplay(nullptr);
        QVERIFY(display_);
    }
    void cleanupTestCase() { XCloseDisplay(display_); }
    void init() { host_ = std::make_unique<HostFixture>(); }
    void cleanup() { host_.reset(); }

    void DraggingTheTargetOntoAWindowFillsTitleAndClass() {
        TestProcess client({TestClientPath(), "window", "--class", kClass, "--title", kTitle, "--x",
                            "750", "--y", "500"});
        QVERIFY(ReadyWindow(client) != 0);
        TargetWindowValues values;
        CTargetWindowDialog dialog(values, true);  // read-only: the drag fills them all the same
        dialog.move(40, 40);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        SaveShot(dialog, "target_window_dialog");

        Drag(dialog.TargetButton(), QPoint(850, 575));
        QTRY_COMPARE(dialog.TitleEdit().text(), QString(kTitle));
        QCOMPARE(dialog.ClassEdit().text(), QString(kClass));
        QCOMPARE(host_->messages.Texts(), Texts{});

        Drag(dialog.TargetButton(), QPoint(1015, 10));  // the bare desktop
        QTRY_COMPARE(host_->messages.Texts(), Texts{"target window null"});
        QCOMPARE(dialog.TitleEdit().text(), QString(kTitle));

        dialog.MatchByClassBox().setChecked(true);
        dialog.accept();
        QCOMPARE(values.windowClass, kClass);
        QCOMPARE(values.title, kTitle);
    }

    void KeysFromTheKeyboardCarryTheirNamesAndCodes() {
        CKeyComboEdit edit;
        edit.move(60, 60);
        edit.resize(300, 24);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.activateWindow();
        QTRY_VERIFY(edit.hasFocus());

        Keys({{XK_Shift_L, true},
              {XK_Shift_R, true},
              {XK_s, true},
              {XK_s, false},
              {XK_Shift_R, false},
              {XK_Shift_L, false}});
        QTRY_COMPARE(edit.text(), QString("Shift + Right Shift + S"));
        QCOMPARE(edit.KeyCodes(), (std::vector<std::uint32_t>{16, 16, 83}));

        Keys({{XK_Control_R, true}, {XK_Home, true}, {XK_Home, false}, {XK_Control_R, false}});
        QTRY_COMPARE(edit.text(), QString("Right Ctrl + Home"));
        QCOMPARE(edit.KeyCodes(), (std::vector<std::uint32_t>{17, 36}));
    }

    void ThePinPictureOnItsPage() {
        if (qEnvironmentVariableIsEmpty("ZORVANE_SHOTS"))
            QSKIP("no ZORVANE_SHOTS folder");
        g_settingsPage.m_bParallelPortAccess = 1;
        CSkinnedPage page;
        auto* picture = new PortPinPicture(&page);
        PlaceControl(*picture, PortPinPicture::kPictureRect);
        page.move(0, 0);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        picture->ShowDataPins(0x5A);
        QTest::mouseMove(&picture->Pin(4));  // an unlit data pin lights up
        QTRY_VERIFY(picture->Pin(4).underMouse());
        SaveShot(page, "port_pin_picture");
    }

  private:
    // Whether the pointer shows a cursor of the image's size with its hot spot in the middle.
    bool ShowsCursorLike(const QImage& image) const {
        XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
        const bool shows =
            cursor && QSize(cursor->width, cursor->height) == image.size() &&
            QPoint(cursor->xhot, cursor->yhot) == QPoint(image.width() / 2, image.height() / 2);
        if (cursor)
            XFree(cursor);
        return shows;
    }

    // Presses the left button over the widget, moves to `to` (screen pixels), releases there.
    void Drag(TargetPickerButton& target, QPoint to) {
        QPoint from = ScreenCentre(target);
        XTestFakeMotionEvent(display_, -1, from.x(), from.y(), CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        QTRY_VERIFY(target.IsPicking());
        XTestFakeMotionEvent(display_, -1, to.x(), to.y(), CurrentTime);
        XSync(display_, False);
        // Over another program's window the pointer is the target, its hot spot in the middle.
        QImage targetCursor = ResourcePixmap("icons/target_cursor.png")
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QTRY_VERIFY(ShowsCursorLike(targetCursor));
        XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
        QVERIFY(cursor);
        QCOMPARE(QSize(cursor->width, cursor->height), targetCursor.size());
        QCOMPARE(QPoint(cursor->xhot, cursor->yhot), QPoint(16, 16));
        QCOMPARE(quint32(cursor->pixels[cursor->width * 16 + 16]),
                 quint32(targetCursor.pixel(16, 16)));
        XFree(cursor);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        QTRY_VERIFY(!target.IsPicking());
    }

    void Keys(std::initializer_list<std::pair<KeySym, bool>> events) {
        for (auto [keysym, press] : events)
            XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), press, CurrentTime);
        XFlush(display_);
    }

    static void SaveShot(QWidget& widget, const QString& name) {
        QString folder = qEnvironmentVariable("ZORVANE_SHOTS");
        if (folder.isEmpty())
            return;
        QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1");
        widget.grab().save(folder + "/" + name + "@" + scale + ".png");
    }

    Display* display_ = nullptr;
    std::unique_ptr<HostFixture> host_;
};

QTEST_MAIN(EditorsOnXTest)
#include "editors_on_x_test.moc"
