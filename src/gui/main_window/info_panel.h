#pragma once

#include <array>

#include "core/host.h"

class QWidget;
class TransparentLabel;

// The info panel of the main window: what the last executed key did, six values behind their
// white captions, drawn blue or green by turns.
class InfoPanel {
  public:
    // Places the captions, separators and values on the window.
    explicit InfoPanel(QWidget& window);

    void Show(const InfoTexts& texts, int colourFlag);

    enum Value { EntryName, GroupName, KeyName, Command, Window, PortData, kValueCount };
    const TransparentLabel& Label(Value value) const { return *values_[value]; }

  private:
    std::array<TransparentLabel*, kValueCount> values_{};
};
