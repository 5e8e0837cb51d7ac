#pragma once

#include "gui/pages/skinned_page.h"

class ImageComboBox;

// Page 0: the command table. For now it captures the data directory, g_strWorkDir, and keeps
// the key selector (item k is key k).
class CConfigurePage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CConfigurePage(QWidget* parent = nullptr);
    void OnInitDialog() override;

    ImageComboBox& KeySelector() { return *keySelector_; }

  private:
    ImageComboBox* keySelector_ = nullptr;
};
