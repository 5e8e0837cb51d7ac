#pragma once

#include "gui/pages/skinned_page.h"

// Page 2: the learned keys.
class CKeysPage : public CSkinnedPage {
    Q_OBJECT
  public:
    using CSkinnedPage::CSkinnedPage;
};
