#pragma once

#include "gui/pages/skinned_page.h"

// Page 1: the data bytes written to the parallel port.
class CParallelPortPage : public CSkinnedPage {
    Q_OBJECT
  public:
    using CSkinnedPage::CSkinnedPage;
};
