#include "gui/pages/skinned_page.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/app/resources.h"

namespace {

// The five pages share one skin: it is read and cut once.
const Skin& PageSkin() {
    static const Skin skin(ResourcePath("skins/page.png"));
    return skin;
}

}  // namespace

CSkinnedPage::CSkinnedPage(QWidget* parent) : QWidget(parent), skin_(PageSkin()) {
    skin_.ApplyTo(*this);
}

void CSkinnedPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    skin_.Paint(painter);
}

void CSkinnedPage::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
