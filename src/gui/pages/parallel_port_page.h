#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "commands/command_table_views.h"
#include "gui/pages/skinned_page.h"

class ImageButton;
class ImageComboBox;
class PortPinPicture;
class QLineEdit;
class QTableWidget;

// Page 1: the data bytes keys write to the parallel port within a group. The group and key
// selectors, the data box and Add; the list of mappings (one row per slot with a byte, carrying
// its group and slot) with Delete; the connector picture with the live data lines. The page is
// the group selector's and the mapping list's share of the command table views.
class CParallelPortPage : public CSkinnedPage, public CommandTableViews {
    Q_OBJECT
  public:
    enum Column { GroupColumn, KeyColumn, DataColumn };

    explicit CParallelPortPage(QWidget* parent = nullptr);
    void OnInitDialog() override;
    void OnEnterKey() override;

    void OnAddMapping();
    void OnDeleteMapping();

    // The command table views: the group selector and the mapping list.
    void AppendGroup(const std::string& groupName) override;
    void AppendEntry(const std::string&) override {}
    void AppendPortMapping(int group, int slot, const CommandEntry& entry) override;
    void RemoveGroup(int group) override;
    void InsertPortMapping(int group, int slot, const CommandEntry& entry) override;
    void RemovePortMapping(int group, int slot) override;

    // Key k left: the rows of later keys carry their slot one lower.
    void LowerKeyIndicesAbove(int k);

    ImageComboBox& GroupSelector() { return *m_cbGroup; }
    ImageComboBox& KeySelector() { return *m_cbKey; }
    QLineEdit& DataEdit() { return *m_strData; }
    QTableWidget& MappingList() { return *m_listMappings; }
    ImageButton& AddButton() { return *m_btnAdd; }
    ImageButton& DeleteButton() { return *m_btnDelete; }
    PortPinPicture& Pins() { return *m_picConnector; }

    // The three texts of a row, without the spaces the list puts in front.
    QStringList RowTexts(int row) const;
    // The group and slot a row carries.
    int RowGroup(int row) const;
    int RowSlot(int row) const;

  private:
    void PlaceControls();
    void SetRow(int row, int group, int slot, const CommandEntry& entry);
    std::vector<int> RowGroups() const;

    ImageComboBox* m_cbGroup = nullptr;
    ImageComboBox* m_cbKey = nullptr;
    QLineEdit* m_strData = nullptr;
    QTableWidget* m_listMappings = nullptr;
    ImageButton* m_btnAdd = nullptr;
    ImageButton* m_btnDelete = nullptr;
    PortPinPicture* m_picConnector = nullptr;
};
