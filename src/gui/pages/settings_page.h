#pragma once

#include <optional>
#include <string>

#include "gui/pages/skinned_page.h"

// Page 3: the settings. Its start-up reads Zorvane.ini, then opens the receiver (the configured
// port, or the device or recording named on the command line) and starts the capture and
// recognition threads.
class CSettingsPage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CSettingsPage(std::optional<std::string> receiverOverride = {},
                           QWidget* parent = nullptr);
    void OnInitDialog() override;

  private:
    std::optional<std::string> receiverOverride_;
};
