#pragma once

#include <string>

#include "gui/pages/skinned_page.h"

class ColourLabel;

// Page 4: the program's icon and name, and the group hot-keys in use.
class CInfoPage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CInfoPage(QWidget* parent = nullptr);
    void SetHotKeyTexts(const std::string& next, const std::string& previous);
    QString ProgramText() const;
    QString HotKeysText() const;

  private:
    ColourLabel* name_ = nullptr;
    ColourLabel* hotKeys_ = nullptr;
};
