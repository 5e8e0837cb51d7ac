#pragma once

#include "platform/window_list.h"

// The visible top-level windows with a title, in the order of their stacking, the topmost first:
// the windows a target may be found among.
class TopWindowLister : public WindowLister {
  public:
    std::optional<std::vector<ListedWindow>> ListWindows() override;
};
