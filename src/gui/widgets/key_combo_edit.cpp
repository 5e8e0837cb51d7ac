#include "gui/widgets/key_combo_edit.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "commands/key_names.h"
#include "platform/native_key_event.h"

namespace {

bool IsModifier(std::uint32_t virtualKey) {
    return virtualKey == 16 || virtualKey == 17 || virtualKey == 18 || virtualKey == 91 ||
           virtualKey == 92;
}

// Keys a keyboard cannot type into the editor, or only with trouble, offered in its menu: the
// media, volume and browser keys, and a few of the keyboard's own.
constexpr std::uint32_t kMenuKeys[] = {
    179, 178, 176, 177, 173, 174, 175,            // media and volume
    166, 167, 168, 169, 170, 171, 172, 180, 181,  // browser, mail, media select
    44,  19,  3,   93,  95,  145, 144, 20,        // Print, Pause, Break, menu, sleep, locks
};

CKeyComboEdit::KeyReader SessionKeyReader() {
    return [windowSystem = QGuiApplication::platformName().toStdString()](const QKeyEvent& event) {
        return KeyOfNativeEvent(windowSystem, event.nativeScanCode(), event.nativeVirtualKey(),
                                event.nativeModifiers());
    };
}

}  // namespace

CKeyComboEdit::CKeyComboEdit(QWidget* parent) : QLineEdit(parent), readKey_(SessionKeyReader()) {
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    menu_ = new QMenu(this);
    for (std::uint32_t virtualKey : kMenuKeys) {
        const std::string name = KeyName(virtualKey, false);
        if (!name.empty())
            menu_->addAction(QString::fromStdString(name), this,
                             [this, virtualKey] { ChooseKey(virtualKey); });
    }
    QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    open->setToolTip("Keys a keyboard cannot type here");
    connect(open, &QAction::triggered, this,
            [this] { menu_->popup(mapToGlobal(QPoint(width(), height()))); });
}

void CKeyComboEdit::ChooseKey(std::uint32_t virtualKey) {
    names_ = {KeyName(virtualKey, false)};
    codes_ = {virtualKey};
    complete_ = true;
    ShowNames();
}

void CKeyComboEdit::ShowCommand(const QString& text,
                                const std::array<std::uint32_t, kKeyCodeCount>& codes) {
    names_.clear();
    codes_.assign(codes.begin(), std::find(codes.begin(), codes.end(), 0u));
    complete_ = true;
    setText(text);
}

void CKeyComboEdit::SetKeyReader(KeyReader reader) {
    readKey_ = std::move(reader);
}

bool CKeyComboEdit::event(QEvent* event) {
    // Every key is the editor's to record, even one the window uses as a shortcut, Enter (no
    // Add), Escape and Tab (no move of the focus): a remote needs them as commands.
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            event->accept();
            return true;
        case QEvent::KeyPress:
            keyPressEvent(static_cast<QKeyEvent*>(event));
            return true;
        case QEvent::KeyRelease:
            keyReleaseEvent(static_cast<QKeyEvent*>(event));
            return true;
        default:
            return QLineEdit::event(event);
    }
}

std::array<std::uint32_t, kKeyCodeCount> CKeyComboEdit::CommandKeyCodes() const {
    std::array<std::uint32_t, kKeyCodeCount> kept{};
    std::copy_n(codes_.begin(), std::min<std::size_t>(codes_.size(), kept.size()), kept.begin());
    return kept;
}

void CKeyComboEdit::keyPressEvent(QKeyEvent* event) {
    KeyDown(readKey_(*event));
    event->accept();
}

void CKeyComboEdit::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as releases and presses; only the presses count, as presses.
    if (event->isAutoRepeat()) {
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
