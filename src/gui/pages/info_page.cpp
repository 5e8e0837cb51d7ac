/*
 * Builds a page that shows the program's name and icon and reports which hot-keys and backends the
 * session uses. The constructor creates the labels, the lower three of them empty. SetHotKeyTexts
 * and SetBackends fill them later and may come in either order, as each stores its part of the
 * state before ShowHotKeysNote rewrites the shared note. The remaining methods read the label
 * texts back.
 */
#include "gui/pages/info_page.h"

#include <QFont>

#include "gui/app/resources.h"
#include "gui/widgets/colour_label.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/transparent_picture.h"
#include "platform/session_choice.h"

namespace {

constexpr DialogRect kIconPlace{160, 40};
constexpr DialogRect kNamePlace{0, 132, 405, 16};
constexpr DialogRect kHotKeysPlace{0, 156, 405, 12};
constexpr DialogRect kBackendsPlace{0, 172, 405, 24};
constexpr DialogRect kHotKeysNotePlace{0, 198, 405, 24};

// The three-argument and two-argument forms of arg fill all places in one pass, so a percent sign
// inside a backend's name is not taken for another place.
QString Named(const char* capability, const Chosen& chosen) {
    return QString("%1: %2").arg(capability, QString::fromStdString(chosen.name));
}

QString Reason(const char* capability, const Chosen& chosen) {
    return QString("%1: %2 (%3)")
        .arg(capability, QString::fromStdString(chosen.name),
             QString::fromStdString(chosen.reason));
}

}  // namespace

CInfoPage::CInfoPage(QWidget* parent) : CSkinnedPage(parent) {
    auto* icon = new TransparentPicture(this);
    icon->SetPicture(ResourcePixmap("icons/zorvane-128.png"));
    PlaceControl(*icon, kIconPlace);
    // Only the y of kIconPlace lasts: x is worked out again from the icon's real width, so this
    // must follow PlaceControl. The page's width is read once, here.
    icon->move((width() - icon->width()) / 2, icon->y());

    name_ = new ColourLabel("Zorvane " ZORVANE_VERSION " ", this);
    QFont bold = name_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.5);
    name_->setFont(bold);
    name_->setAlignment(Qt::AlignCenter);
    PlaceControl(*name_, kNamePlace);

    hotKeys_ = new ColourLabel("", this);
    hotKeys_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceControl(*hotKeys_, kHotKeysPlace);

    backends_ = new ColourLabel("", this);
    backends_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    PlaceControl(*backends_, kBackendsPlace);

    hotKeysNote_ = new ColourLabel("", this);
    hotKeysNote_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hotKeysNote_->setWordWrap(true);
    PlaceControl(*hotKeysNote_, kHotKeysNotePlace);
}

// noHotKeys_ decides first: with no hot-keys the note tells how to bind the commands, whatever
// nextHotKey_ holds.
void CInfoPage::ShowHotKeysNote() {
    hotKeysNote_->setText(QString::fromStdString(
        noHotKeys_ ? "No group hot-keys in this session: " + std::string(kGroupHotKeysBindHint)
                   : GroupHotKeysShiftNote(nextHotKey_)));
}

QString CInfoPage::HotKeysNoteText() const {
    return hotKeysNote_->text();
}

void CInfoPage::SetBackends(const ChosenBackends& chosen) {
    backends_->setText(QString("%1    %2    %3\nFor desktop shortcuts: zorvane --next-group, "
                               "zorvane --previous-group")
                           .arg(Named("Typing", chosen.typing), Named("Windows", chosen.windows),
                                Named("Hot-keys", chosen.hotKeys)));
    backends_->setToolTip(Reason("Typing", chosen.typing) + "\n" +
                          Reason("Windows", chosen.windows) + "\n" +
                          Reason("Hot-keys", chosen.hotKeys));
    // The exact name "none" marks a session without hot-keys. The flag has to be set before the
    // note is written, or the note would follow the previous choice.
    noHotKeys_ = chosen.hotKeys.name == "none";
    ShowHotKeysNote();
}

QString CInfoPage::BackendsText() const {
    return backends_->text();
}

void CInfoPage::SetHotKeyTexts(const std::string& next, const std::string& previous) {
    hotKeys_->setText(QString("Next group: %1    Previous group: %2")
                          .arg(QString::fromStdString(next), QString::fromStdString(previous)));
    nextHotKey_ = next;
    ShowHotKeysNote();
}

QString CInfoPage::ProgramText() const {
    return name_->text();
}

QString CInfoPage::HotKeysText() const {
    return hotKeys_->text();
}
