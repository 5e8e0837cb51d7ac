#include "settings/settings_reload.h"

#include <cstdint>
#include <string>

#include "settings/settings_file.h"
#include "settings/settings_in_force.h"
#include "settings/settings_save.h"

bool ReadSettingsAgain() {
    const std::string portName = g_strPortName;
    const std::string receiverProblem = g_strReceiverProblem;
    const std::uint32_t commMask = g_dwCommMask;
    ReadSettingsFile();
    const bool otherReceiver = g_strPortName != portName || g_dwCommMask != commMask;
    g_strPortName = portName;
    g_strReceiverProblem = receiverProblem;
    g_dwCommMask = commMask;
    ApplyTitleClassEditing();
    return otherReceiver;
}
