#pragma once

#include <QRect>
#include <array>
#include <string>

#include "core/main_window_host.h"

class ColourLabel;
class QWidget;
class TransparentLabel;

// The info panel of the main window: what the last executed key did, six values behind their
// white captions, drawn blue or green by turns; below them a line for what the program has to
// say without a window of its own (the data files taken in, a press's failure on Wayland).
class InfoPanel {
  public:
    // Places the captions, separators and values on the window.
    explicit InfoPanel(QWidget& window);

    void Show(const InfoTexts& texts, int colourFlag);
    // The line below the values, its first line of text; the whole text in its tip.
    void ShowNote(const std::string& text);
    const ColourLabel& Note() const { return *note_; }

    enum Value { EntryName, GroupName, KeyName, Command, Window, PortData, kValueCount };
    const TransparentLabel& Label(Value value) const { return *values_[value]; }
    // Where the six values are, in pixels of the window.
    static QRect ValuesPlace();

  private:
    std::array<TransparentLabel*, kValueCount> values_{};
    ColourLabel* note_ = nullptr;
};
