#include "gui/main_window/info_panel.h"

#include "gui/app/file_text.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/transparent_label.h"

namespace {

struct InfoRow {
    InfoPanel::Value value;
    const char* caption;
    DialogRect captionPlace;
    DialogRect separatorPlace;
    DialogRect valuePlace;
};

// Each row: its caption, the separator after it and the value. The captions end at their separators
// and are set condensed: the space between the two value insets of the skin takes "Command :" only
// so.
constexpr InfoRow kRows[] = {
    {InfoPanel::EntryName, "Entry Name", {60, 310, 50, 9}, {111, 310, 4, 9}, {119, 310, 78, 9}},
    {InfoPanel::GroupName, "Group Name", {60, 322, 50, 9}, {111, 322, 4, 9}, {119, 322, 78, 9}},
    {InfoPanel::KeyName, "Key Name", {60, 335, 50, 9}, {111, 335, 4, 9}, {119, 335, 78, 9}},
    {InfoPanel::Command, "Command", {196, 311, 38, 9}, {235, 311, 4, 9}, {244, 311, 78, 9}},
    {InfoPanel::Window, "Window", {196, 323, 38, 9}, {235, 323, 4, 9}, {244, 324, 78, 9}},
    {InfoPanel::PortData, "Port Data", {196, 335, 38, 9}, {235, 335, 4, 9}, {244, 335, 78, 9}},
};

// Across the window under the two insets, on the page colour.
constexpr DialogRect kNotePlace{20, 345, 400, 8};

}  // namespace

InfoPanel::InfoPanel(QWidget& window) {
    for (const InfoRow& row : kRows) {
        auto* caption = new ColourLabel(row.caption, &window);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont condensed = caption->font();
        condensed.setStretch(QFont::Condensed);
        caption->setFont(condensed);
        PlaceControl(*caption, row.captionPlace);
        auto* separator = new ColourLabel(":", &window);
        PlaceControl(*separator, row.separatorPlace);
        auto* label = new TransparentLabel(&window);
        QFont bold = label->font();  // the green reads on the light inset only in bold
        bold.setBold(true);
        label->setFont(bold);
        PlaceControl(*label, row.valuePlace);
        values_[row.value] = label;
    }
    note_ = new ColourLabel(QString(), &window);
    note_->setAlignment(Qt::AlignCenter);
    PlaceControl(*note_, kNotePlace);
}

QRect InfoPanel::ValuesPlace() {
    QRect place;
    for (const InfoRow& row : kRows)
        place |= DialogRectToPixels(row.valuePlace);
    return place;
}

void InfoPanel::ShowNote(const std::string& text) {
    const QString whole = FromFileText(text);
    note_->setText(whole.section('\n', 0, 0));
    note_->setToolTip(whole);
}

void InfoPanel::Show(const InfoTexts& texts, int colourFlag) {
    // The order the recognition worker sets them in.
    const std::pair<Value, const std::string*> order[] = {
        {EntryName, &texts.entryName}, {KeyName, &texts.keyName},   {GroupName, &texts.groupName},
        {Command, &texts.command},     {PortData, &texts.portData}, {Window, &texts.window},
    };
    for (auto [value, text] : order)
        values_[value]->SetText(FromFileText(*text));
    for (TransparentLabel* label : values_)
        label->SetColourFlag(colourFlag);
}
