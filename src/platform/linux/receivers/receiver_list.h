#pragma once

#include <filesystem>
#include <vector>

#include "capture/edge_source.h"

// The receivers present on this machine, from the device folder and the kernel's device classes
// (/sys/class): kernel infrared receivers (lircN) first, then the serial ports that have a UART
// (ttySN), USB modems (ttyACMN) and USB serial adapters (ttyUSBN), each in number order.
std::vector<ReceiverDevice> ListReceiverDevices(const std::filesystem::path& deviceFolder,
                                                const std::filesystem::path& classFolder);
