/*
 * Works on the port's data register through WithAccessiblePort and shows what is read back.
 * ToggleDataBit and WriteDataByte call RefreshDataPins after a successful access, so the view gets
 * a fresh reading of the register, not the value just written. TestParallelPortAvailability asks
 * the host's device directly and withdraws the access setting when the port cannot be opened.
 */
#include "parport/parallel_port.h"

#include "core/host.h"
#include "core/message_host.h"
#include "core/parallel_port_device.h"
#include "parport/data_pin_view.h"
#include "parport/port_access.h"
#include "settings/settings_in_force.h"

void RefreshDataPins() {
    std::uint8_t value = 0;
    if (!WithAccessiblePort([&](ParallelPortDevice& port, std::uint16_t address) {
            value = port.ReadData(address);
        }))
        return;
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
    if (WithAccessiblePort([bit](ParallelPortDevice& port, std::uint16_t address) {
            std::uint8_t value = port.ReadData(address);
            // The exclusive or changes one line only: bit 3 turns 0x05 into 0x0D, and a second
            // call turns it back.
            port.WriteData(address, static_cast<std::uint8_t>(value ^ (1u << bit)));
        }))
        RefreshDataPins();
}

void WriteDataByte(std::uint8_t value) {
    if (WithAccessiblePort([value](ParallelPortDevice& port, std::uint16_t address) {
            port.WriteData(address, value);
        }))
        RefreshDataPins();
}

void TestParallelPortAvailability(const std::function<void()>& showAccessOff) {
    if (!g_settingsPage.m_bParallelPortAccess)
        return;
    ParallelPortDevice* device = GetHost().parallelPort;
    if (!device || !device->CanOpenFirstPort()) {
        // Cleared before the callback, which can then show the setting as it now stands.
        g_settingsPage.m_bParallelPortAccess = 0;
        if (showAccessOff)
            showAccessOff();
        ShowMessage("Unable to open Parallel-Port", MessageButtons::Ok, MessageIcon::Error);
        return;
    }
    RefreshDataPins();
}
