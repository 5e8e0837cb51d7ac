/*
 * Turns two tables, the tabs and the worded buttons, into finished images and lists them by path.
 * renderResources walks both tables, adds the fixed skins, icons and bitmaps, and returns each
 * image with its path and its keyed flag. resourceCollection takes such a list and reads just the
 * paths, so its text names the same images that were rendered. A new row in either table reaches
 * both results with no further change here.
 */
#include "resource_set.h"

#include "art_kit.h"
#include "connector.h"
#include "faces.h"
#include "icons.h"
#include "skins.h"

#include <algorithm>

namespace art {

namespace {

// Stores both states of one control under a common stem: "icons/close" becomes
// icons/close_normal.png and icons/close_highlighted.png, neither of them keyed.
void addPair(QList<Resource>& out, const QString& stem, const QImage& normal,
             const QImage& highlighted) {
    out.append({stem + "_normal.png", normal, false});
    out.append({stem + "_highlighted.png", highlighted, false});
}

// Buttons of one size carry their words at one size, the largest at which all of them fit.
double sharedTextSize(QSize size) {
    // 100 is the ceiling, and also the result if no button has this size. Pixel sizes are
    // compared, so rows with different dialog units share a text size if they convert to the same
    // pixels.
    double shared = 100;
    for (const WordedButton& button : wordedButtons()) {
        if (buttonSize(button) == size) {
            shared = std::min(shared, buttonTextSize(button.words, size));
        }
    }
    return shared;
}

}  // namespace

// The left edge is converted from dialog units, while the width goes to tabFace as it stands.
// After moving a tab, check the widths by hand to keep the gaps.
QList<TabPlace> tabPlaces() {
    // The tabs stand at x 12, 125, 223, 304 and 369 dialog units; each leaves a small gap before
    // the next.
    return {{"configure", "Configure", Glyph::Gear, pixelsX(12), 162},
            {"parport", "Parallel Port", Glyph::Connector, pixelsX(125), 140},
            {"keys", "Keys", Glyph::Remote, pixelsX(223), 114},
            {"settings", "Settings", Glyph::Sliders, pixelsX(304), 92},
            {"info", "Info", Glyph::Info, pixelsX(369), 72}};
}

// The name becomes part of a file name, so it must be unique. The words may repeat, as in the
// three Add buttons of different sizes.
QList<WordedButton> wordedButtons() {
    return {{"keys_new", "New", Glyph::Spark, {74, 23}},
            {"keys_delete", "Delete", Glyph::Cross, {74, 23}},
            {"keys_add", "Add", Glyph::Plus, {74, 19}},
            {"keys_load_from_file", "Load From File", Glyph::Open, {72, 26}},
            {"configure_add", "Add", Glyph::Plus, {74, 23}},
            {"configure_delete", "Delete", Glyph::Cross, {74, 23}},
            {"parport_add", "Add", Glyph::Plus, {68, 19}},
            {"parport_delete", "Delete", Glyph::Cross, {74, 23}},
            {"settings_export_key_file", "Export Key File", Glyph::Export, {84, 20}},
            {"settings_export_data_file", "Export Data File", Glyph::Export, {84, 20}},
            {"settings_save", "Save", Glyph::Tick, {61, 23}}};
}

QSize buttonSize(const WordedButton& button) {
    return {pixelsX(button.dialogUnits.width()), pixelsY(button.dialogUnits.height())};
}

QList<Resource> renderResources() {
    QList<Resource> out;
    out.append({"skins/main.png", mainSkin(), true});
    out.append({"skins/page.png", pageSkin(), true});

    for (const TabPlace& tab : tabPlaces()) {
        addPair(out, "icons/tab_" + tab.name, tabFace(tab.word, tab.glyph, tab.width, false),
                tabFace(tab.word, tab.glyph, tab.width, true));
    }
    addPair(out, "icons/minimise", minimiseFace(false), minimiseFace(true));
    addPair(out, "icons/close", closeFace(false), closeFace(true));

    out.append({"icons/indicator_idle.png", indicatorIcon(IndicatorState::Idle), false});
    out.append({"icons/indicator_blink_a.png", indicatorIcon(IndicatorState::BlinkA), false});
    out.append({"icons/indicator_blink_b.png", indicatorIcon(IndicatorState::BlinkB), false});
    out.append({"icons/indicator_spare.png", indicatorIcon(IndicatorState::Spare), false});
    out.append({"icons/indicator_off.png", indicatorIcon(IndicatorState::Off), false});

    out.append({"icons/zorvane.png", programIcon(256), false});
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
        out.append({QString("icons/zorvane-%1.png").arg(size), programIcon(size), false});
    }

    out.append({"icons/target.png", targetIcon(true), false});
    out.append({"icons/target_empty.png", targetIcon(false), false});
    out.append({"icons/target_cursor.png", targetCursor(), false});

    out.append({"icons/pin_lit.png", pinFace(PinState::Lit), false});
    out.append({"icons/pin_unlit_highlighted.png", pinFace(PinState::UnlitHighlighted), false});
    out.append({"icons/pin_unlit_normal.png", pinFace(PinState::Unlit), false});

    out.append({"images/group_items.png", groupItemsBitmap(), true});
    out.append({"images/key_signal.png", keySignalBitmap(26), true});
    // Qt finds the @2x file by its name on high-density screens, so it must keep the stem of the
    // plain one and be drawn at twice the size: 52 for 26.
    out.append({"images/key_signal@2x.png", keySignalBitmap(52), true});  // for 200 %
    out.append({"images/key_signal_16.png", keySignalBitmap(16), true});
    out.append({"images/connector.png", connectorPicture(), true});

    for (const WordedButton& button : wordedButtons()) {
        const QSize size = buttonSize(button);
        // Both states get the same text size, so the words do not grow or shrink when the
        // highlight comes on.
        const double textSize = sharedTextSize(size);
        addPair(out, "buttons/" + button.name,
                buttonFace(button.words, button.glyph, size, textSize, false),
                buttonFace(button.words, button.glyph, size, textSize, true));
    }
    return out;
}

QString resourceCollection(const QList<Resource>& resources) {
    QStringList paths;
    for (const Resource& resource : resources) {
        paths.append(resource.path);
    }
    // Sorting makes the text independent of the order in which the images were rendered.
    std::sort(paths.begin(), paths.end());
    QString text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n";
    for (const QString& path : paths) {
        // One arg call fills both %1 marks. The path goes in without XML escaping, so it must not
        // contain characters such as & or <.
        text += QString("        <file alias=\"%1\">%1</file>\n").arg(path);
    }
    text += "    </qresource>\n</RCC>\n";
    return text;
}

}  // namespace art
