#include "gui/widgets/key_combo_edit.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QStringList>
#include <algorithm>

#include "platform/linux/wayland/wayland_key_names.h"

namespace {

bool IsModifier(std::uint32_t virtualKey) {
    return virtualKey == 16 || virtualKey == 17 || virtualKey == 18 || virtualKey == 91 ||
           virtualKey == 92;
}

// Keys that belong to the page (Enter runs Add, Escape does nothing) or move the focus.
bool BelongsToThePage(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return true;
        default:
            return false;
    }
}

KeyOfEvent KeyOfXEvent(const QKeyEvent& event) {
    return KeyFromKeycode(event.nativeScanCode(), event.nativeModifiers());
}

KeyOfEvent KeyOfWaylandEvent(const QKeyEvent& event) {
    return KeyFromWaylandKeycode(event.nativeScanCode(), event.nativeVirtualKey());
}

CKeyComboEdit::KeyReader SessionKeyReader() {
    if (QGuiApplication::platformName().startsWith("wayland"))
        return KeyOfWaylandEvent;
    return KeyOfXEvent;
}

}  // namespace

CKeyComboEdit::CKeyComboEdit(QWidget* parent) : QLineEdit(parent), readKey_(SessionKeyReader()) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void CKeyComboEdit::SetKeyReader(KeyReader reader) {
    readKey_ = std::move(reader);
}

bool CKeyComboEdit::event(QEvent* event) {
    // Every combination is the editor's to record, even one the window uses as a shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!BelongsToThePage(*keyEvent)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

std::array<std::uint32_t, kKeyCodeCount> CKeyComboEdit::CommandKeyCodes() const {
    std::array<std::uint32_t, kKeyCodeCount> kept{};
    std::copy_n(codes_.begin(), std::min<std::size_t>(codes_.size(), kept.size()), kept.begin());
    return kept;
}

void CKeyComboEdit::keyPressEvent(QKeyEvent* event) {
    if (BelongsToThePage(*event)) {
        event->ignore();
        return;
    }
    KeyDown(readKey_(*event));
    event->accept();
}

void CKeyComboEdit::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as releases and presses; only the presses count, as presses.
    if (BelongsToThePage(*event) || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    KeyUp(readKey_(*event));
    event->accept();
}

void CKeyComboEdit::inputMethodEvent(QInputMethodEvent* event) {
    event->accept();  // composed characters are typed characters too
}

void CKeyComboEdit::KeyDown(const KeyOfEvent& key) {
    if (complete_) {
        names_.clear();
        codes_.clear();
        complete_ = false;
    }
    if (std::find(names_.begin(), names_.end(), key.name) == names_.end()) {
        names_.push_back(key.name);
        codes_.push_back(key.virtualKey);
    }
    if (!IsModifier(key.virtualKey))
        complete_ = true;
    ShowNames();
}

void CKeyComboEdit::KeyUp(const KeyOfEvent& key) {
    if (!complete_) {
        auto found = std::find(names_.begin(), names_.end(), key.name);
        if (found != names_.end()) {
            codes_.erase(codes_.begin() + (found - names_.begin()));
            names_.erase(found);
        }
    }
    ShowNames();
}

void CKeyComboEdit::ShowNames() {
    QStringList names;
    for (const std::string& name : names_)
        names.append(QString::fromStdString(name));
    setText(names.join(" + "));
}
