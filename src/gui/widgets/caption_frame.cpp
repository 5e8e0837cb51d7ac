#include "gui/widgets/caption_frame.h"

namespace {

// The frame's line runs through the middle of the caption, as on the classic group box.
constexpr char kStyle[] =
    "QGroupBox { border: 1px solid rgba(255, 255, 255, 150); border-radius: 3px;"
    " margin-top: 0.6em; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: white; }";

}  // namespace

CaptionFrame::CaptionFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    setStyleSheet(kStyle);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}
