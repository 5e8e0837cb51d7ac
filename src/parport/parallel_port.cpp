#include "parport/parallel_port.h"

#include "core/host.h"
#include "core/program_state.h"
#include "parport/data_pin_view.h"
#include "parport/port_access.h"

void RefreshDataPins() {
    ParallelPortDevice* port = AccessiblePort();
    if (!port)
        return;
    std::uint8_t value = port->ReadData(g_wParallelPortAddress);
    if (DataPinView* view = GetDataPinView())
        view->ShowDataPins(value);
}

void ToggleDataBit(int bit) {
    if (!g_settingsPage.m_bParallelPortAccess) {
        ShowMessage("Parallel Port Access Not Enabled");
        return;
    }
    if (bit < 0 || bit > 7)
        return;
    ParallelPortDevice* port = AccessiblePort();
    if (!port)
        return;
    std::uint16_t address = g_wParallelPortAddress;
    std::uint8_t value = port->ReadData(address);
    port->WriteData(address, static_cast<std::uint8_t>(value ^ (1u << bit)));
    RefreshDataPins();
}

void WriteDataByte(std::uint8_t value) {
    ParallelPortDevice* port = AccessiblePort();
    if (!port)
        return;
    port->WriteData(g_wParallelPortAddress, value);
    RefreshDataPins();
}

void TestParallelPortAvailability(const std::function<void()>& showAccessOff) {
    if (!g_settingsPage.m_bParallelPortAccess)
        return;
    ParallelPortDevice* device = GetHost().parallelPort;
    if (!device || !device->CanOpenFirstPort()) {
        g_settingsPage.m_bParallelPortAccess = 0;
        if (showAccessOff)
            showAccessOff();
        ShowMessage("Unable to open Parallel-Port", MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    RefreshDataPins();
}
