#include "gui/widgets/signal_window.h"

#include <QVBoxLayout>

#include "gui/widgets/signal_strip.h"

namespace {
constexpr QSize kInitialSize{960, 220};
}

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
    resize(kInitialSize);
    connect(&source_, &SignalStrip::Changed, this, &SignalWindow::Follow);
    Follow();
}

void SignalWindow::Follow() {
    strip_->SetSignal(source_.Durations(), source_.Caption());
}
