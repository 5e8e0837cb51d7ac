#include "resource_set.h"

#include "art_kit.h"
#include "connector.h"
#include "faces.h"
#include "icons.h"
#include "skins.h"

#include <algorithm>

namespace art {

namespace {

Glyph tabGlyph(const QString& name) {
    if (name == "configure") {
        return Glyph::Gear;
    }
    if (name == "parport") {
        return Glyph::Connector;
    }
    if (name == "keys") {
        return Glyph::Remote;
    }
    if (name == "settings") {
        return Glyph::Sliders;
    }
    return Glyph::Info;
}

QString tabWord(const QString& name) {
    if (name == "parport") {
        return "Parallel Port";
    }
    QString word = name;
    word[0] = word[0].toUpper();
    return word;
}

Glyph buttonGlyph(const QString& words) {
    if (words == "New") {
        return Glyph::Spark;
    }
    if (words == "Delete") {
        return Glyph::Cross;
    }
    if (words == "Add") {
        return Glyph::Plus;
    }
    if (words == "Load From File") {
        return Glyph::Open;
    }
    if (words == "Save") {
        return Glyph::Tick;
    }
    return Glyph::Export;
}

void addPair(QList<Resource>& out, const QString& stem, const QImage& normal,
             const QImage& highlighted) {
    out.append({stem + "_normal.png", normal, false});
    out.append({stem + "_highlighted.png", highlighted, false});
}

// Buttons of one size carry their words at one size, the largest at which all of them fit.
double sharedTextSize(QSize size) {
    double shared = 100;
    for (const ButtonSpec& spec : buttonSpecs()) {
        if (buttonSize(spec) == size) {
            shared = std::min(shared, buttonTextSize(spec.words, size));
        }
    }
    return shared;
}

}  // namespace

QList<TabPlace> tabPlaces() {
    // The tabs stand at x 12, 125, 223, 304 and 369 dialog units; each leaves a small gap before
    // the next.
    return {{"configure", pixelsX(12), 162},
            {"parport", pixelsX(125), 140},
            {"keys", pixelsX(223), 114},
            {"settings", pixelsX(304), 92},
            {"info", pixelsX(369), 72}};
}

QList<ButtonSpec> buttonSpecs() {
    return {{"keys_new", "New", {74, 23}},
            {"keys_delete", "Delete", {74, 23}},
            {"keys_add", "Add", {74, 19}},
            {"keys_load_from_file", "Load From File", {72, 26}},
            {"configure_add", "Add", {74, 23}},
            {"configure_delete", "Delete", {74, 23}},
            {"parport_add", "Add", {68, 19}},
            {"parport_delete", "Delete", {74, 23}},
            {"settings_export_key_file", "Export Key File", {84, 20}},
            {"settings_export_data_file", "Export Data File", {84, 20}},
            {"settings_save", "Save", {61, 23}}};
}

QSize buttonSize(const ButtonSpec& spec) {
    return {pixelsX(spec.dialogUnits.width()), pixelsY(spec.dialogUnits.height())};
}

QList<Resource> renderResources() {
    QList<Resource> out;
    out.append({"skins/main.png", mainSkin(), true});
    out.append({"skins/page.png", pageSkin(), true});

    for (const TabPlace& tab : tabPlaces()) {
        const Glyph glyph = tabGlyph(tab.name);
        const QString word = tabWord(tab.name);
        addPair(out, "icons/tab_" + tab.name, tabFace(word, glyph, tab.width, false),
                tabFace(word, glyph, tab.width, true));
    }
    addPair(out, "icons/minimise", minimiseFace(false), minimiseFace(true));
    addPair(out, "icons/close", closeFace(false), closeFace(true));

    out.append({"icons/indicator_idle.png", indicatorIcon(IndicatorState::Idle), false});
    out.append({"icons/indicator_blink_a.png", indicatorIcon(IndicatorState::BlinkA), false});
    out.append({"icons/indicator_blink_b.png", indicatorIcon(IndicatorState::BlinkB), false});
    out.append({"icons/indicator_spare.png", indicatorIcon(IndicatorState::Spare), false});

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
    out.append({"images/key_signal_16.png", keySignalBitmap(16), true});
    out.append({"images/connector.png", connectorPicture(), true});

    for (const ButtonSpec& spec : buttonSpecs()) {
        const QSize size = buttonSize(spec);
        const Glyph glyph = buttonGlyph(spec.words);
        const double textSize = sharedTextSize(size);
        addPair(out, "buttons/" + spec.name, buttonFace(spec.words, glyph, size, textSize, false),
                buttonFace(spec.words, glyph, size, textSize, true));
    }
    return out;
}

QString resourceCollection(const QList<Resource>& resources) {
    QStringList paths;
    for (const Resource& resource : resources) {
        paths.append(resource.path);
    }
    std::sort(paths.begin(), paths.end());
    QString text = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/\">\n";
    for (const QString& path : paths) {
        text += QString("        <file alias=\"%1\">%1</file>\n").arg(path);
    }
    text += "    </qresource>\n</RCC>\n";
    return text;
}

}  // namespace art
