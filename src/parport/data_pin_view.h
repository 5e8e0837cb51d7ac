#pragma once

#include <cstdint>

// The display of the port's eight data lines (pins 2 to 9 of the connector). ShowDataPins is
// called on whichever thread made the port operation, the recognition thread included: an
// implementation hands the change to its own thread and never blocks the caller.
class DataPinView {
  public:
    virtual ~DataPinView() = default;
    // Bit b of value is data line Db (pin b + 2).
    virtual void ShowDataPins(std::uint8_t value) = 0;
};

// Set by the program that shows the pins; null when nothing shows them.
void SetDataPinView(DataPinView* view);
DataPinView* GetDataPinView();
