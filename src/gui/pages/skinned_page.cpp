#include "gui/pages/skinned_page.h"

#include <QMouseEvent>
#include <QPainter>

#include "gui/app/resources.h"

CSkinnedPage::CSkinnedPage(QWidget* parent)
    : QWidget(parent), skin_(ResourcePath("skins/page.png")) {
    skin_.ApplyTo(*this);
}

void CSkinnedPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    skin_.Paint(painter);
}

void CSkinnedPage::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
