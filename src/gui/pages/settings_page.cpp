#include "gui/pages/settings_page.h"

#include "capture/edge_capture.h"
#include "core/program_state.h"
#include "settings/settings_file.h"

CSettingsPage::CSettingsPage(std::optional<std::string> receiverOverride, QWidget* parent)
    : CSkinnedPage(parent), receiverOverride_(std::move(receiverOverride)) {}

void CSettingsPage::OnInitDialog() {
    InitSettingsPageValues();
    ReadSettingsFile();
    OpenCapturePort(receiverOverride_.value_or(g_strPortName));
}
