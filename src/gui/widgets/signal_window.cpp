#include "gui/widgets/signal_window.h"

#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/widgets/signal_strip.h"

namespace {

constexpr QSize kInitialSize{960, 220};
// Room for the title bar a window manager adds above the window.
constexpr int kTitleBarRoom = 40;

}  // namespace

SignalWindow::SignalWindow(SignalStrip& source, QWidget* parent)
    : QWidget(parent, Qt::Window), source_(source), strip_(new SignalStrip(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Zorvane - Signal");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip_);
    QFont larger = strip_->font();
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    strip_->setFont(larger);
    PlaceOnScreen();
    connect(&source_, &SignalStrip::Changed, this, &SignalWindow::Follow);
    Follow();
}

void SignalWindow::PlaceOnScreen() {
    QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = main ? main->screen() : this->screen();
    const QRect area = screen->availableGeometry();
    const QSize size = kInitialSize.boundedTo(
        QSize(area.width() * 9 / 10, area.height() * 9 / 10 - kTitleBarRoom));
    resize(size);
    // Under the main window where there is room, else above it, else where the screen allows;
    // always whole on the screen, its title bar too.
    // move() places the frame, title bar included.
    const int frameHeight = size.height() + kTitleBarRoom;
    const QRect beside = main ? main->frameGeometry() : QRect(area.center(), QSize());
    int y = beside.bottom() + 8;
    if (y + frameHeight > area.bottom())
        y = beside.top() - 8 - frameHeight;
    y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() - frameHeight));
    const int x = std::clamp(beside.center().x() - size.width() / 2, area.left(),
                             std::max(area.left(), area.right() - size.width()));
    move(x, y);
}

void SignalWindow::Follow() {
    strip_->SetSignal(source_.Durations(), source_.Caption());
}
