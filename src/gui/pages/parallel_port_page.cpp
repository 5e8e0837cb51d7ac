/*
 * Edits and lists the bytes that keys put on the parallel port. The Add and Delete handlers only
 * pass the chosen indices and text to AddPortMapping and DeletePortMapping; table rows change in
 * AppendPortMapping, InsertPortMapping and RemovePortMapping. Each row carries its group and slot
 * numbers as hidden data on its Group cell, written by SetRow and read by RowGroup and RowSlot.
 * RemoveGroup and LowerKeyIndicesAbove renumber that data when an earlier index disappears, so
 * that rows go on naming the right mapping.
 */
#include "gui/pages/parallel_port_page.h"

#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "gui/app/file_text.h"
#include "gui/app/resources.h"
#include "gui/pages/page_look.h"
#include "gui/pages/page_places.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/image_button.h"
#include "gui/widgets/image_combo_box.h"
#include "gui/widgets/port_pin_picture.h"
#include "parport/parallel_port.h"
#include "parport/port_mappings.h"

namespace {

constexpr int kGroupImage = 1;  // of images/group_items.png
constexpr int kKeyImage = 0;    // of images/key_signal_16.png
// Roles from Qt::UserRole up are free for programs, so these numbers do not disturb the cell's
// text or look.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;

// The columns' captions and widths in pixels.
struct ColumnLook {
    const char* caption;
    int width;
};
// The order must match GroupColumn and the texts in SetRow, which fill the columns by position.
constexpr ColumnLook kColumns[] = {{" Group ", 100}, {" Key Name ", 119}, {" Data (Hex) ", 100}};

// The digits are upper-cased before the prefix is added, so the x stays small. There is no
// padding: 255 gives "0xFF" and 10 gives "0xA".
QString ByteText(std::uint8_t value) {
    return "0x" + QString::number(value, 16).toUpper();
}

}  // namespace

CParallelPortPage::CParallelPortPage(QWidget* parent) : CSkinnedPage(parent) {
    m_cbGroup = new ImageComboBox(this);
    m_cbKey = new ImageComboBox(this);
    m_strData = new QLineEdit(this);
    m_strData->setAlignment(Qt::AlignCenter);
    m_listMappings = new QTableWidget(0, std::size(kColumns), this);
    m_btnAdd = new ImageButton("parport_add", this);
    m_btnAdd->setToolTip("Add");
    m_btnDelete = new ImageButton("parport_delete", this);
    m_btnDelete->setToolTip("Delete");
    m_picConnector = new PortPinPicture(this);
    PlaceControls();
    connect(m_btnAdd, &ImageButton::clicked, this, &CParallelPortPage::OnAddMapping);
    connect(m_btnDelete, &ImageButton::clicked, this, &CParallelPortPage::OnDeleteMapping);
}

// The Parallel Port page's controls, in dialog units.
void CParallelPortPage::PlaceControls() {
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setStyleSheet("QFrame { border: 1px solid rgba(255, 255, 255, 150); }");
    frame->lower();  // behind the controls it frames
    const PageControl controls[] = {
        {m_listMappings, ParallelPortPagePlaces::kMappings},
        {frame, {235, 87, 157, 98}},
        {new ColourLabel("Group", this), {246, 102}},
        {m_cbGroup, ParallelPortPagePlaces::kGroup},
        {new ColourLabel("Key", this), {247, 120}},
        {m_cbKey, ParallelPortPagePlaces::kKey},
        {new ColourLabel("Data (Hex)", this), {247, 139}},
        {m_strData, ParallelPortPagePlaces::kData},
        {m_btnAdd, ParallelPortPagePlaces::kAdd},
        {m_btnDelete, {231, 10}},
        {m_picConnector, PortPinPicture::kPictureRect},
        {new ColourLabel("1", this), {339, 204}},
        {new ColourLabel("13", this), {61, 202}},
        {new ColourLabel("14", this), {334, 227}},
        {new ColourLabel("25", this), {64, 225}},
        {new ColourLabel("Parallel Port Data Status", this), {174, 248}},
    };
    PlacePageControls(controls);
}

void CParallelPortPage::OnInitDialog() {
    QPixmap groupImages = ResourcePixmap("images/group_items.png");
    m_cbGroup->SetImageStrip(groupImages);
    m_cbGroup->setPlaceholderText("Choose a group");
    m_cbKey->SetImageStrip(ResourcePixmap("images/key_signal_16.png"));
    m_strData->setText(ByteText(0xFF));

    QStringList captions;
    for (int column = 0; column < int(std::size(kColumns)); ++column) {
        captions << kColumns[column].caption;
        m_listMappings->setColumnWidth(column, kColumns[column].width);
    }
    m_listMappings->setHorizontalHeaderLabels(captions);
    m_listMappings->verticalHeader()->hide();
    m_listMappings->setShowGrid(true);
    // Whole rows, one at a time: OnDeleteMapping relies on this when it reads only the first
    // selected range.
    m_listMappings->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listMappings->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are read-only, as an edit here would change the text without changing the mapping.
    m_listMappings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RefreshDataPins();
}

void CParallelPortPage::OnEnterKey() {
    OnAddMapping();
}

// The text goes on as typed, and a combo box with nothing chosen passes -1.
void CParallelPortPage::OnAddMapping() {
    AddPortMapping(m_strData->text().toStdString(), m_cbKey->currentIndex(),
                   m_cbGroup->currentIndex());
}

void CParallelPortPage::OnDeleteMapping() {
    QList<QTableWidgetSelectionRange> ranges = m_listMappings->selectedRanges();
    int row = ranges.isEmpty() ? -1 : ranges.front().topRow();
    // With no row selected both numbers are -1. RowGroup and RowSlot must not be asked for row -1,
    // because item() returns null there and they use it unchecked.
    DeletePortMapping(row < 0 ? -1 : RowGroup(row), row < 0 ? -1 : RowSlot(row));
}

// Choices are added in group order, since OnAddMapping uses the choice's position as the group
// index.
void CParallelPortPage::AppendGroup(const std::string& groupName) {
    m_cbGroup->AppendChoice(FromFileText(groupName), kGroupImage, kGroupImage);
}

// Adds at the end and leaves selection and focus alone, unlike InsertPortMapping.
void CParallelPortPage::AppendPortMapping(int group, int slot, const CommandEntry& entry) {
    int row = m_listMappings->rowCount();
    m_listMappings->insertRow(row);
    SetRow(row, group, slot, entry);
}

// FindInsertRow picks the place from the group numbers of the present rows, and the new row is
// then selected and scrolled into view. SetRow must run before scrollToItem, as an inserted row
// has no items yet.
void CParallelPortPage::InsertPortMapping(int group, int slot, const CommandEntry& entry) {
    std::vector<int> groups = RowGroups();
    int row = FindInsertRow(groups, group);
    m_listMappings->insertRow(row);
    SetRow(row, group, slot, entry);
    m_listMappings->selectRow(row);
    m_listMappings->setFocus();
    m_listMappings->scrollToItem(m_listMappings->item(row, GroupColumn));
}

// Group and slot together identify a row. The search ends at the first match, before the shifted
// row numbers could matter; without a match nothing changes.
void CParallelPortPage::RemovePortMapping(int group, int slot) {
    for (int row = 0; row < m_listMappings->rowCount(); ++row) {
        if (RowGroup(row) == group && RowSlot(row) == slot) {
            m_listMappings->removeRow(row);
            return;
        }
    }
}

void CParallelPortPage::RemoveGroup(int group) {
    if (group >= 0 && group < m_cbGroup->count())
        m_cbGroup->RemoveChoice(group);
    for (int row = 0; row < m_listMappings->rowCount(); ++row) {
        QTableWidgetItem* item = m_listMappings->item(row, GroupColumn);
        int rowGroup = RowGroup(row);
        // Later groups move down by one to match the combo box: after group 1 goes, a row of group
        // 2 becomes group 1 and a row of group 0 stays.
        if (rowGroup > group)
            item->setData(kGroupRole, rowGroup - 1);
    }
}

// Closes the gap left by index k in the slot numbers: for k = 2, slot 5 becomes 4, while slots 0
// to 2 stay.
void CParallelPortPage::LowerKeyIndicesAbove(int k) {
    for (int row = 0; row < m_listMappings->rowCount(); ++row) {
        int slot = RowSlot(row);
        if (slot > k)
            m_listMappings->item(row, GroupColumn)->setData(kSlotRole, slot - 1);
    }
}

void CParallelPortPage::SetRow(int row, int group, int slot, const CommandEntry& entry) {
    const QString texts[] = {"   " + FromFileText(entry.groupName),
                             "   " + FromFileText(entry.keyName), ByteText(entry.portData)};
    for (int column = 0; column < int(std::size(texts)); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment(Qt::AlignCenter);
        // The table takes ownership of the item and deletes one it replaces.
        m_listMappings->setItem(row, column, item);
    }
    // Set after the loop, because the Group cell that carries both numbers is created there.
    m_listMappings->item(row, GroupColumn)->setData(kGroupRole, group);
    m_listMappings->item(row, GroupColumn)->setData(kSlotRole, slot);
}

// Trimming removes the three spaces SetRow puts before the group and key names. Each cell of the
// row must already exist.
QStringList CParallelPortPage::RowTexts(int row) const {
    QStringList texts;
    for (int column = 0; column < m_listMappings->columnCount(); ++column)
        texts << m_listMappings->item(row, column)->text().trimmed();
    return texts;
}

int CParallelPortPage::RowGroup(int row) const {
    return m_listMappings->item(row, GroupColumn)->data(kGroupRole).toInt();
}

int CParallelPortPage::RowSlot(int row) const {
    return m_listMappings->item(row, GroupColumn)->data(kSlotRole).toInt();
}

// Gives the groups in row order, so a position in the result is also a table row, as
// FindInsertRow's answer requires.
std::vector<int> CParallelPortPage::RowGroups() const {
    std::vector<int> groups;
    for (int row = 0; row < m_listMappings->rowCount(); ++row)
        groups.push_back(RowGroup(row));
    return groups;
}
