/*
 * Lets the user pick one path, either from a list of installed applications or through the file
 * chooser handed in. Each list item carries its path as hidden data, and accept() copies the
 * current item's path into chosen_. OnFile() stores the chooser's path instead and closes the
 * dialog without consulting the list.
 */
#include "gui/dialogs/application_chooser_dialog.h"

#include <QDialogButtonBox>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The item data slot that holds the application's path; the constructor writes it and accept()
// reads it.
constexpr int kPathRole = Qt::UserRole;

// An icon given as an absolute path, such as "/a/b.png", is loaded from that file; a bare name is
// looked up in the icon theme, with the generic program icon when the name is empty or the theme
// lacks it.
QIcon ApplicationIcon(const std::string& icon) {
    const QString name = QString::fromStdString(icon);
    const QIcon fallback = QIcon::fromTheme("application-x-executable");
    if (name.startsWith('/'))
        return QIcon(name);
    return name.isEmpty() ? fallback : QIcon::fromTheme(name, fallback);
}

}  // namespace

ApplicationChooserDialog::ApplicationChooserDialog(
    const std::vector<InstalledApplication>& applications, FileChooser chooseFile, QWidget* parent)
    : QDialog(parent), chooseFile_(std::move(chooseFile)) {
    setWindowTitle("Choose An Application");
    list_ = new QListWidget(this);
    list_->setIconSize(QSize(24, 24));
    for (const InstalledApplication& application : applications) {
        auto* item = new QListWidgetItem(ApplicationIcon(application.icon),
                                         QString::fromStdString(application.name), list_);
        item->setData(kPathRole, QString::fromStdString(application.path));
        item->setToolTip(QString::fromStdString(application.path));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // Stays disabled until the list has a current item, which the currentItemChanged handler below
    // reports.
    ok_->setEnabled(false);
    // The action role neither accepts nor rejects the dialog, so a click only reaches OnFile().
    file_ = buttons->addButton("File...", QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(360, 420);

    connect(buttons, &QDialogButtonBox::accepted, this, &ApplicationChooserDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(file_, &QPushButton::clicked, this, &ApplicationChooserDialog::OnFile);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ApplicationChooserDialog::accept);
    connect(list_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { ok_->setEnabled(current != nullptr); });
}

void ApplicationChooserDialog::accept() {
    QListWidgetItem* item = list_->currentItem();
    // Without a current item the dialog stays open and chosen_ is left as it was.
    if (!item)
        return;
    chosen_ = item->data(kPathRole).toString();
    QDialog::accept();
}

void ApplicationChooserDialog::OnFile() {
    std::optional<QString> path = chooseFile_();
    if (!path)
        return;  // back to the list
    chosen_ = *path;
    // The base class is called directly, because this class's accept() would replace the file with
    // the list's current item, or do nothing without one.
    QDialog::accept();
}
