#pragma once

#include <string>

#include "gui/pages/skinned_page.h"

class ColourLabel;
struct ChosenBackends;

// Page 4: the program's icon and name, the group hot-keys in use, and what serves typing,
// finding windows and the hot-keys in this session (each reason in the tool tip); below them
// why the hot-keys hold Shift, or how to bind the group commands where the session gives the
// program no hot-keys.
class CInfoPage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CInfoPage(QWidget* parent = nullptr);
    void SetHotKeyTexts(const std::string& next, const std::string& previous);
    QString ProgramText() const;
    QString HotKeysText() const;
    void SetBackends(const ChosenBackends& chosen);
    QString BackendsText() const;
    QString HotKeysNoteText() const;

  private:
    void ShowHotKeysNote();

    ColourLabel* name_ = nullptr;
    ColourLabel* hotKeys_ = nullptr;
    ColourLabel* backends_ = nullptr;
    ColourLabel* hotKeysNote_ = nullptr;
    std::string nextHotKey_;
    bool noHotKeys_ = false;  // the session gives the program no hot-keys
};
