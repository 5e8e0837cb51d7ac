#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

#include "gui/widgets/dialog_units.h"
#include "parport/data_pin_view.h"

class IconButton;
class TransparentPicture;

// The front of the parallel port's 25-pin connector with a small button over each pin: the
// connector picture (magenta left transparent) and the pins, each with its tool tip ("Data-bit
// D3", "Status-bit S6", "GND", ...). Pins 2 to 9 are the data lines D0 to D7: a line at 1 shows a
// lit dot, a line at 0 a dark one that lights up under the pointer; a click flips the line
// (ToggleDataBit). The other pins only show a dark dot. While it exists, the picture is the
// program's DataPinView: port operations on any thread show the line state here.
class PortPinPicture : public QWidget, public DataPinView {
    Q_OBJECT
  public:
    static constexpr int kPinCount = 25;
    // The picture's place on the Parallel-port page; the pins are placed relative to it.
    static constexpr DialogRect kPictureRect{66, 192, 277, 55};

    explicit PortPinPicture(QWidget* parent = nullptr);
    ~PortPinPicture() override;

    // Any thread: the change is made on the user-interface thread, the caller never waits.
    void ShowDataPins(std::uint8_t value) override;

    // Pin 1 to 25.
    IconButton& Pin(int pin) const { return *pins_[pin - 1]; }
    // The data lines as shown now (bit b is pin b + 2).
    std::uint8_t ShownData() const { return shownData_; }

  private:
    void ShowData(std::uint8_t value);

    TransparentPicture* connector_;
    QPixmap lit_;
    QPixmap unlitHighlighted_;
    QPixmap unlit_;
    std::array<IconButton*, kPinCount> pins_{};
    std::uint8_t shownData_ = 0;
};
