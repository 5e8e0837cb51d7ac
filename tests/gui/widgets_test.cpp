// The control kit on the offscreen platform: what each control draws and how it reacts.

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "gui/widgets/icon_button.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/signal_strip.h"
#include "gui/widgets/signal_window.h"
#include "gui/widgets/transparent_label.h"
#include "gui/widgets/transparent_picture.h"

namespace {

QPixmap Filled(QSize size, QColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// What the widget paints over a transparent background.
QImage Rendered(QWidget& widget) {
    // The format needs an alpha channel, or pixels the widget leaves unpainted could not be told
    // from painted ones.
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out DrawWindowBackground, which is on by default and would fill
    // the image with the palette's background.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The match is exact. Blended pixels at the edge of antialiased text do not count, so at least one
// pixel must carry the full colour.
bool Contains(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

}  // namespace

class WidgetsTest : public QObject {
    Q_OBJECT
  private slots:
    void IconButtonLightsUpUnderThePointer() {
        QWidget window;
        window.resize(200, 100);
        auto* button = new IconButton(&window);
        QPixmap lit = Filled({30, 20}, Qt::yellow), unlit = Filled({30, 20}, Qt::darkBlue);
        button->SetIcons(lit, unlit);
        button->move(50, 40);
        window.show();
        // The pointer moves below need a window that is already on show.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(button->size(), QSize(30, 20));
        // Copies of a pixmap share its cache key, so this checks for the very pixmap that was set,
        // without comparing pixels.
        QCOMPARE(button->ShownIcon().cacheKey(), unlit.cacheKey());

        // The button covers x 50 to 79 and y 40 to 59, so (60, 45) is over it and (5, 5) is not.
        // The enter and leave events arrive through the event loop, hence the QTRY checks.
        QTest::mouseMove(&window, QPoint(60, 45));
        QTRY_VERIFY(button->underMouse());
        QCOMPARE(button->ShownIcon().cacheKey(), lit.cacheKey());
        QVERIFY(Contains(Rendered(*button), Qt::yellow));
        QTest::mouseMove(&window, QPoint(5, 5));
        QTRY_VERIFY(!button->underMouse());
        QCOMPARE(button->ShownIcon().cacheKey(), unlit.cacheKey());

        button->SetIcons(lit, QPixmap());  // the tab of the page on show
        // The pointer is outside the button, yet the lit icon shows: a null unlit icon keeps it
        // lit.
        QCOMPARE(button->ShownIcon().cacheKey(), lit.cacheKey());
        button->SetBorder(true);
        // One pixel on each side: 30 + 2 by 20 + 2.
        QCOMPARE(button->size(), QSize(32, 22));
    }

    void ImageButtonTakesItsSizeFromItsImages() {
        ImageButton button("keys_new");
        // Checked first because null icons would make the size comparison below meaningless.
        QVERIFY(!button.NormalIcon().isNull());
        QVERIFY(!button.HighlightedIcon().isNull());
        QCOMPARE(button.size(), button.NormalIcon().size());
    }

    void TransparentLabelDrawsItsTextInTheColourOfItsFlag() {
        TransparentLabel label;
        label.resize(120, 16);
        QCOMPARE(label.ColourFlag(), 1);
        label.SetText("MMMM");
        QImage blue = Rendered(label);
        QVERIFY(Contains(blue, QColor(5, 5, 255)));
        // The top right corner of the 120 by 16 label, where the short text does not reach.
        QCOMPARE(blue.pixelColor(119, 0).alpha(), 0);  // no background of its own

        label.SetColourFlag(0);
        QImage green = Rendered(label);
        QVERIFY(Contains(green, QColor(0, 110, 0)));
        QVERIFY(!Contains(green, QColor(5, 5, 255)));
    }

    void TransparentLabelShowsALongTextWholeInItsToolTip() {
        TransparentLabel label;
        // Forty pixels cannot hold the long text, so the tool tip carries it. "Hi" fits, and
        // setting it must also clear the old tip.
        label.resize(40, 16);
        label.SetText("A text far longer than forty pixels");
        QCOMPARE(label.toolTip(), QString("A text far longer than forty pixels"));
        label.SetText("Hi");
        QCOMPARE(label.toolTip(), QString());
    }

    void ImageComboBoxCutsTheStripAndShowsTheSelectedImageWhenHighlighted() {
        // Three 16 by 16 images side by side on magenta, each with a coloured band in rows 4 to
        // 11. Row 8 therefore hits the colour and row 0 the ground.
        QImage strip(48, 16, QImage::Format_RGB32);
        strip.fill(QColor(255, 0, 255));
        QPainter painter(&strip);
        painter.fillRect(0, 4, 16, 8, Qt::red);
        painter.fillRect(16, 4, 16, 8, Qt::green);
        painter.fillRect(32, 4, 16, 8, Qt::blue);
        painter.end();
        ImageComboBox combo;
        combo.SetImageStrip(QPixmap::fromImage(strip));
        QCOMPARE(combo.ImageCount(), 3);
        QCOMPARE(combo.iconSize(), QSize(16, 16));
        // Image 0 is the normal one and image 2 the selected one, so the icon is red in one mode
        // and blue in the other.
        combo.AddImageItem("TV", 0, 2);
        QIcon icon = combo.itemIcon(0);
        QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
        QImage selected = icon.pixmap(16, QIcon::Selected).toImage();
        QCOMPARE(normal.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(normal.pixelColor(8, 0).alpha(), 0);  // magenta is transparent
        QCOMPARE(selected.pixelColor(8, 8), QColor(Qt::blue));
    }

    void TransparentPictureLeavesMagentaTransparent() {
        // RGB32 stores no alpha, so the transparency checked below can only come from the magenta
        // itself.
        QImage image(10, 6, QImage::Format_RGB32);
        image.fill(QColor(255, 0, 255));
        image.setPixelColor(4, 3, Qt::white);
        TransparentPicture picture;
        picture.SetPicture(QPixmap::fromImage(image));
        QCOMPARE(picture.size(), QSize(10, 6));
        QImage shown = Rendered(picture);
        QCOMPARE(shown.pixelColor(4, 3), QColor(Qt::white));
        QCOMPARE(shown.pixelColor(0, 0).alpha(), 0);
    }

    // The large signal window fits the screen, clear of the main window where there is room,
    // wherever the main window stands.
    void SignalWindowFitsTheScreen() {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // From the bottom left position the main window starts on the last row of the area and
        // hangs out below it, and the signal window must still land inside.
        for (QPoint mainAt : {area.topLeft(), area.center(), QPoint(area.left(), area.bottom())}) {
            QWidget main;
            main.setGeometry(QRect(mainAt, QSize(area.width() / 2, area.height() / 3)));
            SignalStrip strip(&main);
            auto* window = new SignalWindow(strip, &main);
            const QRect placed = window->geometry();
            QVERIFY2(area.contains(placed), qPrintable(QString("%1,%2 %3x%4")
                                                           .arg(placed.x())
                                                           .arg(placed.y())
                                                           .arg(placed.width())
                                                           .arg(placed.height())));
            // Only here is room certain: the main window takes half the width and a third of the
            // height from the corner.
            if (mainAt == area.topLeft())
                QVERIFY(!placed.intersects(main.frameGeometry()));
            // As a child of `main` the window would otherwise live until `main` is destroyed,
            // which is after `strip`, the object it was built on.
            delete window;
        }
    }
};

QTEST_MAIN(WidgetsTest)
#include "widgets_test.moc"
