/*
 * Draws a train of durations as bars over a base line with a time axis, and describes the pulse
 * under the pointer. SetSignal stores the train; Picture lays it out anew from the current size
 * and font at each call, so painting and tool tips share one geometry and no stored layout can go
 * stale. Changed is emitted once the new train and caption are in place, so a connected slot can
 * read both.
 */
#include "gui/widgets/signal_strip.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

QColor Colour(SignalColour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

constexpr int kInset = 3;

}  // namespace

SignalStrip::SignalStrip(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and the tool tip could
    // not follow the pointer.
    setMouseTracking(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    setFont(small);
}

void SignalStrip::SetSignal(std::vector<std::uint32_t> durations, const QString& caption) {
    durations_ = std::move(durations);
    caption_ = caption;
    update();
    emit Changed();
}

int SignalStrip::CaptionHeight() const {
    return fontMetrics().height() + kInset;
}

SignalPicture SignalStrip::Picture() const {
    // The train is laid out in the height left under the caption, then its vertical positions are
    // moved down by the caption's height. In a strip 200 high with a caption of 18, the layout
    // gets 182, and a base line at 150 ends up at 168. Horizontal positions need no shift.
    const int top = CaptionHeight();
    SignalPicture picture = LayOutSignal(durations_, width(), height() - top,
                                         fontMetrics().horizontalAdvance("00.0 ms") + 8);
    picture.markTop += top;
    picture.baseline += top;
    picture.labelBaseline += top;
    return picture;
}

QString SignalStrip::PulseText(double x) const {
    const SignalPicture picture = Picture();
    const int index = SignalPulseAt(picture, x);
    if (index < 0)
        return {};
    const SignalPulse& pulse = picture.pulses[index];
    // Positions count from 1, so index 0 of 67 durations reads "1 of 67". A start beyond the
    // 32-bit range is shown as the largest 32-bit value instead of wrapping round to a small one.
    return QString("%1 %2 of %3: %4 at %5")
        .arg(pulse.mark ? "Mark" : "Space")
        .arg(index + 1)
        .arg(durations_.size())
        .arg(QString::fromStdString(FormatDuration(pulse.duration)))
        .arg(QString::fromStdString(
            FormatDuration(std::uint32_t(std::min<std::uint64_t>(pulse.start, UINT32_MAX)))));
}

void SignalStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(rect(), Colour(kSignalBackground));
    painter.setPen(Colour(kSignalText));
    // Leaves 5 pixels free on each side: in a strip 300 wide the caption starts at 5 and may take
    // 290.
    const QRect captionRect(kInset + 2, 1, width() - 2 * kInset - 4, CaptionHeight() - 1);
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(caption_, Qt::ElideRight, captionRect.width()));
    if (durations_.empty())
        return;

    const SignalPicture picture = Picture();
    const QColor line = Colour(kSignalLine);
    painter.setPen(line);
    painter.drawLine(QPointF(0, picture.baseline), QPointF(width(), picture.baseline));
    for (const SignalPulse& pulse : picture.pulses) {
        if (pulse.mark) {
            // A mark stays at least a pixel wide, however short it is at this scale.
            painter.fillRect(QRectF(pulse.left, picture.markTop, std::max(1.0, pulse.width),
                                    picture.baseline - picture.markTop),
                             Colour(kSignalMark));
        }
        // A broken pulse gets two parallel slashes at its middle, centred 2 pixels to either side:
        // halfway up the bar for a mark, across the base line for a space.
        if (pulse.broken) {
            const double middle = pulse.left + pulse.width / 2;
            const double level =
                pulse.mark ? (picture.markTop + picture.baseline) / 2 : picture.baseline;
            painter.setPen(line);
            for (double offset : {-2.0, 2.0})
                painter.drawLine(QPointF(middle + offset - 2, level + 4),
                                 QPointF(middle + offset + 2, level - 4));
        }
    }
    painter.setPen(Colour(kSignalText));
    const QFontMetrics metrics = fontMetrics();
    for (const SignalTick& tick : picture.ticks) {
        painter.setPen(line);
        painter.drawLine(QPointF(tick.x, picture.baseline),
                         QPointF(tick.x, picture.baseline + picture.tickLength));
        const QString label = QString::fromStdString(FormatTickLabel(tick.microseconds));
        const int labelWidth = metrics.horizontalAdvance(label);
        // The label is centred on its tick but kept inside the strip: at x = 0 a label 30 wide
        // would start at -15 and is moved to 1.
        const double left =
            std::clamp(tick.x - labelWidth / 2.0, 1.0, double(width() - labelWidth - 1));
        painter.setPen(Colour(kSignalText));
        painter.drawText(QPointF(left, picture.labelBaseline), label);
    }
}

bool SignalStrip::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = PulseText(help->pos().x());
    // Over no pulse the hint is shown instead; if that is empty too, Qt hides the tip.
    QToolTip::showText(help->globalPos(), text.isEmpty() ? hint_ : text, this);
    return true;
}

// Once a tool tip shows, it follows the pointer from pulse to pulse.
void SignalStrip::mouseMoveEvent(QMouseEvent* event) {
    const QString text = PulseText(event->position().x());
    // An empty text would hide the tip, so outside the train a shown hint is left alone.
    if (!text.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
}

void SignalStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    emit DoubleClicked();
}
