/*
 * Builds a read-only table with a picture and name in column 0 and a sample count in column 1. The
 * picture is kept once and turned into an icon as a row is appended, so SetRowImage has to come
 * before AppendKey for the row to show it. Names are padded with spaces for display and trimmed
 * again when read back. Lookups answer a row that does not exist with an empty string.
 */
#include "gui/widgets/key_list.h"

#include "gui/app/file_text.h"

#include <QHeaderView>

#include "core/text_rules.h"
#include "gui/shaping/skin.h"

namespace {

constexpr int kNameColumnWidth = 190;
constexpr int kSamplesColumnWidth = 110;

}  // namespace

KeyList::KeyList(QWidget* parent) : QTableWidget(0, 2, parent) {
    setHorizontalHeaderLabels({" Key Name ", " Samples "});
    horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeaderItem(1)->setTextAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setColumnWidth(0, kNameColumnWidth);
    setColumnWidth(1, kSamplesColumnWidth);
    verticalHeader()->hide();
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // The selection keeps its colour when the list loses the focus.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(palette);
}

void KeyList::SetRowImage(const QPixmap& image) {
    // A null image clears the stored picture but leaves the icon size and row height as they were;
    // rows already in the table keep their icons.
    rowImage_ =
        image.isNull() ? QPixmap() : QPixmap::fromImage(WithKeyColourTransparent(image.toImage()));
    if (!rowImage_.isNull()) {
        // A pixmap's size counts device pixels, the icon size logical ones: an image 64 pixels
        // high at ratio 2 gives an icon height of 32 and a default row height of 34.
        setIconSize(rowImage_.size() / rowImage_.devicePixelRatio());
        verticalHeader()->setDefaultSectionSize(iconSize().height() + 2);
    }
}

void KeyList::AppendKey(const std::string& name, std::uint32_t changeCount) {
    const int row = rowCount();
    insertRow(row);
    auto* nameItem = new QTableWidgetItem(QIcon(rowImage_), QString("   ") + FromFileText(name));
    auto* samplesItem = new QTableWidgetItem(QString::number(changeCount));
    samplesItem->setTextAlignment(Qt::AlignCenter);
    // The table takes ownership of both items.
    setItem(row, 0, nameItem);
    setItem(row, 1, samplesItem);
}

std::string KeyList::KeyName(int row) const {
    const QTableWidgetItem* cell = item(row, 0);
    return cell ? TrimSpaces(cell->text().toStdString()) : std::string();
}

QString KeyList::SamplesText(int row) const {
    const QTableWidgetItem* cell = item(row, 1);
    return cell ? cell->text() : QString();
}

int KeyList::SelectedRow() const {
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    // With single selection of whole rows, the first range is the selected row.
    return ranges.isEmpty() ? -1 : ranges.front().topRow();
}

void KeyList::SelectRow(int row) {
    // Turns away the -1 that SelectedRow gives for no selection.
    if (row < 0 || row >= rowCount())
        return;
    setCurrentCell(row, 0);
    selectRow(row);
    scrollToItem(item(row, 0));
}
