#pragma once

#include <QLineEdit>
#include <QMenu>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_entry.h"
#include "platform/native_key_event.h"

// The Command field of the Configure page. The user does not type into it but presses the key
// combination a command is to send: modifiers held (Shift, Ctrl, Alt, the Windows keys) and one
// final key. It shows the names of the keys joined by " + " and keeps their virtual-key codes in
// press order. Releasing a modifier before the final key takes it out again; after the final key
// the combination is complete, and the next key pressed starts a new one. Typed characters never
// reach the text. Every key is recorded, Enter, Escape, Tab, Backspace and Space included (a
// remote needs them); the keys a keyboard cannot type (media, volume, browser, Print, Pause) are
// chosen from a menu at the field's end.
class CKeyComboEdit : public QLineEdit {
    Q_OBJECT
  public:
    // The virtual-key code and name of the key of a key event.
    using KeyReader = std::function<KeyOfEvent(const QKeyEvent&)>;

    explicit CKeyComboEdit(QWidget* parent = nullptr);

    // Replaces the reader of the session's keyboard map, the X server's or the Wayland seat's
    // (tests on a display without one).
    void SetKeyReader(KeyReader reader);

    const std::vector<std::string>& KeyNames() const { return names_; }
    // All recorded codes, in press order.
    const std::vector<std::uint32_t>& KeyCodes() const { return codes_; }
    // What a command keeps of them: the first five, the rest 0.
    std::array<std::uint32_t, kKeyCodeCount> CommandKeyCodes() const;
    bool IsComplete() const { return complete_; }
    // The combination of this key alone, as the menu chooses it.
    void ChooseKey(std::uint32_t virtualKey);
    // A stored command's combination: its text as kept and its codes (up to the first 0). The
    // next key pressed starts a new combination.
    void ShowCommand(const QString& text, const std::array<std::uint32_t, kKeyCodeCount>& codes);
    QMenu& KeyMenu() { return *menu_; }

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void KeyDown(const KeyOfEvent& key);
    void KeyUp(const KeyOfEvent& key);
    void ShowNames();

    KeyReader readKey_;
    QMenu* menu_ = nullptr;
    std::vector<std::string> names_;
    std::vector<std::uint32_t> codes_;
    bool complete_ = false;
};
