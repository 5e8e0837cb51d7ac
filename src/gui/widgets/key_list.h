#pragma once

#include <QPixmap>
#include <QTableWidget>
#include <cstdint>
#include <string>

// The Keys page's list: one row per key with the signal picture, " Key Name " (three spaces and
// the name) and " Samples " (the line changes received for the key), grid lines, one row
// selected at a time and the selection shown also without focus.
class KeyList : public QTableWidget {
    Q_OBJECT
  public:
    explicit KeyList(QWidget* parent = nullptr);

    void SetRowImage(const QPixmap& image);
    void AppendKey(const std::string& name, std::uint32_t changeCount);
    // The row's name without the spaces around it.
    std::string KeyName(int row) const;
    QString SamplesText(int row) const;
    // The selected row, or -1.
    int SelectedRow() const;
    void SelectRow(int row);

  private:
    QPixmap rowImage_;
};
