#pragma once

#include <string>

#include "gui/pages/skinned_page.h"

class ColourLabel;
struct ChosenBackends;

// Page 4: the program's icon and name, the group hot-keys in use, and what serves typing,
// finding windows and the hot-keys in this session (each reason in the tool tip).
class CInfoPage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CInfoPage(QWidget* parent = nullptr);
    void SetHotKeyTexts(const std::string& next, const std::string& previous);
    QString ProgramText() const;
    QString HotKeysText() const;
    void SetBackends(const ChosenBackends& chosen);
    QString BackendsText() const;

  private:
    ColourLabel* name_ = nullptr;
    ColourLabel* hotKeys_ = nullptr;
    ColourLabel* backends_ = nullptr;
};
