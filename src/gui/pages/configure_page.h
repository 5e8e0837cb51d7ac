#pragma once

#include "gui/pages/skinned_page.h"

// Page 0: the command table. For now it captures the data directory, g_strWorkDir.
class CConfigurePage : public CSkinnedPage {
    Q_OBJECT
  public:
    using CSkinnedPage::CSkinnedPage;
    void OnInitDialog() override;
};
