#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/installed_applications.h"

class QListWidget;
class QPushButton;

// Browse's choice of what an entry launches: the installed applications by name and icon (OK or
// a double click chooses the selected one, as the path of its desktop entry), or "File..." for
// any file through the file dialog.
class ApplicationChooserDialog : public QDialog {
    Q_OBJECT
  public:
    // The file dialog; nothing when it was cancelled.
    using FileChooser = std::function<std::optional<QString>()>;

    ApplicationChooserDialog(const std::vector<InstalledApplication>& applications,
                             FileChooser chooseFile, QWidget* parent = nullptr);

    // What was chosen once the dialog was accepted.
    const QString& Chosen() const { return chosen_; }

    QListWidget& List() const { return *list_; }
    QPushButton& FileButton() const { return *file_; }

  public slots:
    void accept() override;

  private:
    void OnFile();

    FileChooser chooseFile_;
    QListWidget* list_ = nullptr;
    QPushButton* file_ = nullptr;
    QPushButton* ok_ = nullptr;
    QString chosen_;
};
