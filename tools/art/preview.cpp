/*
 * Composes a picture of the whole window from images that are already rendered, with sample text
 * in place of real data. windowPreview paints from back to front: checkerboard, main skin, tabs,
 * window buttons and info panel, then the page skin and the contents of the chosen page. Images
 * are looked up by their resource path, so renaming a resource means changing its path here too.
 * Keyed images pass through withoutKey before they are painted, so what lies beneath shows
 * through. The page functions expect the painter's origin at the page's corner, the info panel
 * expects it at the window's.
 */
#include "preview.h"

#include "art_kit.h"
#include "connector.h"

#include <stdexcept>

namespace art {

namespace {

// Pixels of checkerboard on each side of the window; the image is therefore larger by twice this
// in both directions.
constexpr int kMargin = 24;

// Returns the first image with this path. A missing one throws instead of leaving a hole in the
// preview; main in render_art.cpp reports the message and exits with 1, by which time writeAll has
// already saved the resources.
QImage find(const QList<Resource>& resources, const QString& path) {
    for (const Resource& resource : resources) {
        if (resource.path == path) {
            return resource.image;
        }
    }
    throw std::runtime_error("preview: no image " + path.toStdString());
}

QImage withoutKey(const QImage& keyed) {
    // The loop reads each pixel as 32 bits with plain, not premultiplied, colour, which this
    // format guarantees. The caller's image stays as it was, since scanLine detaches the copy.
    QImage image = keyed.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask ignores alpha, and only the exact key colour becomes transparent:
            // 0xffff00ff is cleared, while 0xfffe00ff stays as a visible pixel.
            if ((row[x] & 0xffffffu) == 0xff00ffu) {
                row[x] = 0;
            }
        }
    }
    return image;
}

void fillCheckerboard(QImage& image) {
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 10) {
        for (int x = 0; x < image.width(); x += 10) {
            // Squares whose column and row add up to an odd number are dark: (10, 0) gives 1 and
            // is dark, (10, 10) gives 2 and is light. Squares at the right and bottom edges are
            // cut off by the image.
            const bool dark = ((x + y) / 10) % 2 == 1;
            painter.fillRect(x, y, 10, 10, dark ? QColor(150, 156, 168) : QColor(208, 212, 220));
        }
    }
}

// Text as the program's labels show it: 8 pt, 11 pixels high, from the label's top left.
void drawLabel(QPainter& painter, QPointF topLeft, const QString& text, const QColor& colour) {
    const TextFont font(false, 11);
    // Adding the ascent turns the label's top into the baseline; rounding it keeps the baseline on
    // a whole pixel when the top is on one. The text is filled as a path, so the painter's pen and
    // brush stay as they were.
    painter.fillPath(font.path(text, topLeft + QPointF(0, std::round(font.ascent()))), colour);
}

QRectF unitsRect(double x, double y, double w, double h) {
    // Position and size are turned into whole pixels separately, so boxes that touch in units need
    // not touch exactly in pixels.
    const QPoint at = pixelsAt(x, y);
    return QRectF(at, QSize(pixelsX(w), pixelsY(h)));
}

void drawFrameBox(QPainter& painter, const QRectF& box, const QString& caption) {
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
    painter.setBrush(Qt::NoBrush);
    // The top line runs 6.5 pixels down, through the middle of the 13 pixel strip that holds the
    // caption.
    painter.drawRect(box.adjusted(0.5, 6.5, -0.5, -0.5));
    const TextFont font(false, 11);
    // Erases the line behind the caption with the page colour, so it has to come after the box and
    // before the text. The patch starts 3 pixels before the text and ends 3 pixels after it.
    painter.fillRect(QRectF(box.left() + 6, box.top(), font.width(caption) + 6, 13),
                     palette::kPage);
    drawLabel(painter, box.topLeft() + QPointF(9, 0), caption, palette::kText);
}

void drawKeyList(QPainter& painter, const QRectF& box, const QImage& keyIcon) {
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor(40, 43, 58), 1));
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillRect(QRectF(box.left() + 1, box.top() + 1, box.width() - 2, 20),
                     QColor(232, 233, 240));
    drawLabel(painter, box.topLeft() + QPointF(6, 4), " Key Name ", Qt::black);
    drawLabel(painter, box.topLeft() + QPointF(228, 4), " Samples ", Qt::black);
    const QStringList keys = {"Power", "Volume Up", "Volume Down", "Channel Up", "Mute"};
    for (int i = 0; i < keys.size(); ++i) {
        // Rows are 28 pixels apart below the header: row 0 starts at 22, row 1 at 50 and row 4 at
        // 134.
        const double y = box.top() + 22 + i * 28;
        if (i == 1) {
            // The second row is shown as selected. Its bar is painted before the icon and the
            // text, which would otherwise be covered.
            painter.fillRect(QRectF(box.left() + 1, y, box.width() - 2, 28), QColor(48, 140, 198));
        }
        painter.drawImage(QPointF(box.left() + 3, y + 1), withoutKey(keyIcon));
        const QColor ink = i == 1 ? Qt::white : Qt::black;
        drawLabel(painter, QPointF(box.left() + 36, y + 8), keys[i], ink);
        // Sample numbers that alternate between 67 and 69, since i % 2 * 2 is 0 or 2.
        drawLabel(painter, QPointF(box.left() + 250, y + 8), QString::number(67 + i % 2 * 2), ink);
        painter.setPen(QPen(QColor(214, 216, 226), 1));
        // At 27.5 the line fills the last pixel row of this entry, just above where the next one
        // starts.
        painter.drawLine(QPointF(box.left() + 1, y + 27.5), QPointF(box.right() - 1, y + 27.5));
    }
}

// Expects the origin at the page's corner and the page skin already painted. Button states are
// chosen by file name, here with one button highlighted among normal ones.
void drawKeysPage(QPainter& painter, const QList<Resource>& resources) {
    drawKeyList(painter, unitsRect(10, 9, 215, 186), find(resources, "images/key_signal.png"));
    painter.drawImage(pixelsAt(231, 11), find(resources, "buttons/keys_new_normal.png"));
    painter.drawImage(pixelsAt(231, 42), find(resources, "buttons/keys_delete_highlighted.png"));
    painter.drawImage(pixelsAt(313, 147), find(resources, "buttons/keys_add_normal.png"));
    painter.drawImage(pixelsAt(153, 203),
                      find(resources, "buttons/keys_load_from_file_normal.png"));
    drawFrameBox(painter, unitsRect(235, 109, 157, 65), "New Key");
    drawLabel(painter, pixelsAt(248, 130), "Key Name", palette::kText);
    const QRectF edit = unitsRect(296, 128, 89, 14);
    painter.fillRect(edit, Qt::white);
    drawLabel(painter, edit.topLeft() + QPointF(30, 5), "Mute", Qt::black);
    drawFrameBox(painter, unitsRect(236, 183, 157, 68), "Steps To Add New Key");
    const QStringList steps = {"1) Click New", "2) Type name in \"Key Name\" box",
                               "3) Press a button on your remote", "4) Click Add"};
    for (int i = 0; i < steps.size(); ++i) {
        drawLabel(painter, pixelsAt(246, 196 + i * 12), steps[i], palette::kText);
    }
}

void drawCombo(QPainter& painter, const QRectF& box, const QImage& icon, const QString& text) {
    // The arrow needs no pen and a dark brush; saving and restoring keeps this from the caller's
    // next shapes.
    painter.save();
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor(40, 43, 58), 1));
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    // Centres the icon by height: 16 pixels in a box of 22 start 3 below the top. An icon taller
    // than the box would stick out at both ends.
    painter.drawImage(box.topLeft() + QPointF(3, (box.height() - icon.height()) / 2),
                      withoutKey(icon));
    drawLabel(painter, box.topLeft() + QPointF(23, (box.height() - 11) / 2), text, Qt::black);
    // The arrow is placed from the top right corner, 9 to 14 pixels down, and does not follow the
    // height of the box.
    QPolygonF arrow({box.topRight() + QPointF(-13, 9), box.topRight() + QPointF(-5, 9),
                     box.topRight() + QPointF(-9, 14)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 43, 58));
    painter.drawPolygon(arrow);
    painter.restore();
}

void drawMappingList(QPainter& painter, const QRectF& box) {
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(QColor(40, 43, 58), 1));
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.fillRect(QRectF(box.left() + 1, box.top() + 1, box.width() - 2, 20),
                     QColor(232, 233, 240));
    const double columns[] = {30, 134, 236};
    const QString headers[] = {" Group ", " Key Name ", " Data (Hex) "};
    const QString rows[][3] = {{"Media Player", "Volume Up", "0x1F"},
                               {"Media Player", "Mute", "0x0"},
                               {"Lights", "Power", "0xFF"}};
    for (int column = 0; column < 3; ++column) {
        drawLabel(painter, box.topLeft() + QPointF(columns[column], 4), headers[column], Qt::black);
        for (int row = 0; row < 3; ++row) {
            // Text rows start at 27, 46 and 65, below the 20 pixel header; each column uses the
            // same x for its header and its cells.
            drawLabel(painter, box.topLeft() + QPointF(columns[column], 27 + row * 19),
                      rows[row][column], Qt::black);
        }
    }
}

void drawParallelPortPage(QPainter& painter, const QList<Resource>& resources) {
    drawMappingList(painter, unitsRect(10, 9, 215, 176));
    painter.drawImage(pixelsAt(231, 10), find(resources, "buttons/parport_delete_normal.png"));
    drawFrameBox(painter, unitsRect(235, 87, 157, 98), "");
    drawLabel(painter, pixelsAt(246, 102), "Group", palette::kText);
    drawLabel(painter, pixelsAt(247, 120), "Key", palette::kText);
    drawLabel(painter, pixelsAt(247, 139), "Data (Hex)", palette::kText);
    // The strip holds entry, group and root in cells of 16 pixels, so x 16 is the group picture.
    const QImage groups = find(resources, "images/group_items.png").copy(16, 0, 16, 16);
    drawCombo(painter, unitsRect(292, 98, 92, 14), groups, "Media Player");
    drawCombo(painter, unitsRect(292, 117, 92, 14), find(resources, "images/key_signal_16.png"),
              "Volume Up");
    const QRectF data = unitsRect(292, 136, 92, 14);
    painter.fillRect(data, Qt::white);
    drawLabel(painter, data.topLeft() + QPointF(56, 5), "0xFF", Qt::black);
    painter.drawImage(pixelsAt(318, 157), find(resources, "buttons/parport_add_highlighted.png"));

    // Has to come before the pins, which are painted on top of the connector.
    painter.drawImage(connectorPictureAt(), withoutKey(find(resources, "images/connector.png")));
    const QList<QPoint> pins = pinButtonPositions();
    for (int i = 0; i < pins.size(); ++i) {
        QString face = "icons/pin_unlit_normal.png";
        // The index counts from 0 in the order of pinButtonPositions. The chosen pins only make a
        // varied sample; they are not worked out from the data value shown above.
        if (i == 1 || i == 3 || i == 4 || i == 8) {
            face = "icons/pin_lit.png";
        } else if (i == 6) {
            face = "icons/pin_unlit_highlighted.png";
        }
        painter.drawImage(pins[i], find(resources, face));
    }
    // The pin numbers are placed by hand, so they do not move along when pinButtonPositions
    // changes.
    drawLabel(painter, pixelsAt(339, 204), "1", palette::kText);
    drawLabel(painter, pixelsAt(61, 202), "13", palette::kText);
    drawLabel(painter, pixelsAt(334, 227), "14", palette::kText);
    drawLabel(painter, pixelsAt(64, 225), "25", palette::kText);
    drawLabel(painter, pixelsAt(174, 248), "Parallel Port Data Status", palette::kText);
}

void drawInfoPanel(QPainter& painter, const QImage& groupItems) {
    struct Line {
        double captionX, y, valueX;
        QString caption, value;
        QColor colour;
    };
    const Line lines[] = {
        {70, 310, 119, "Entry Name", "Louder", palette::kValueBlue},
        {70, 322, 119, "Group Name", "Media Player", palette::kValueBlue},
        {71, 335, 119, "Key Name", "Volume Up", palette::kValueBlue},
        {202, 311, 244, "Command", "Ctrl + Up", palette::kValueGreen},
        {202, 323, 244, "Window", "TOP Window", palette::kValueGreen},
        {202, 335, 244, "Port Data", "0x1F", palette::kValueGreen},
    };
    for (const Line& line : lines) {
        drawLabel(painter, pixelsAt(line.captionX, line.y), line.caption, palette::kText);
        // The caption's x decides which column the colon belongs to: 70 and 71 lead to 111, 202
        // leads to 235. A new line in the left column has to keep its caption below 100.
        drawLabel(painter, pixelsAt(line.captionX < 100 ? 111 : 235, line.y), ":", palette::kText);
        drawLabel(painter, pixelsAt(line.valueX, line.y), line.value, line.colour);
    }
    drawLabel(painter, pixelsAt(349, 310), "Active Group", palette::kText);
    // The position is in units but the size is in pixels, unlike the combos on the page, which go
    // through unitsRect.
    drawCombo(painter, QRectF(pixelsAt(329, 322), QSize(135, 22)), groupItems.copy(16, 0, 16, 16),
              "Media Player");
}

}  // namespace

QImage windowPreview(const QList<Resource>& resources, PreviewPage page) {
    QImage image(layout::kMainSize + QSize(2 * kMargin, 2 * kMargin),
                 QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the opaque squares overwrite them, so this comes
    // first. The function's own painter is gone on return, as an image takes only one active
    // painter at a time.
    fillCheckerboard(image);
    Canvas painter(&image);
    painter.translate(kMargin, kMargin);
    painter.drawImage(0, 0, withoutKey(find(resources, "skins/main.png")));
    for (const TabPlace& tab : tabPlaces()) {
        // This has to match a tab's name exactly, or no tab is highlighted. With the Keys page
        // shown, the path for its tab becomes icons/tab_keys_highlighted.png.
        const QString shown = page == PreviewPage::Keys ? "keys" : "parport";
        const QString state = tab.name == shown ? "highlighted" : "normal";
        painter.drawImage(tab.left, layout::kTabTop,
                          find(resources, "icons/tab_" + tab.name + "_" + state + ".png"));
    }
    painter.drawImage(pixelsAt(381, 3), find(resources, "icons/minimise_normal.png"));
    painter.drawImage(pixelsAt(403, 3), find(resources, "icons/close_highlighted.png"));
    painter.drawImage(pixelsAt(36, 321), find(resources, "icons/indicator_blink_a.png"));
    drawInfoPanel(painter, find(resources, "images/group_items.png"));

    // Adds to the earlier translation, so the page's place is counted from the window's corner and
    // not from the image's. Whatever uses window coordinates has to be painted before this.
    painter.translate(layout::kPageAt);
    painter.drawImage(0, 0, withoutKey(find(resources, "skins/page.png")));
    if (page == PreviewPage::Keys) {
        drawKeysPage(painter, resources);
    } else {
        drawParallelPortPage(painter, resources);
    }
    return image;
}

}  // namespace art
