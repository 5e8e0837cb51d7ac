#pragma once

#include <cstdint>
#include <string>

#include "core/view_registry.h"

// The views that list the keys: the Keys page list and the key selectors of the Configure and
// Parallel-port pages. Row and item k are key k.
class KeyViews {
  public:
    virtual ~KeyViews() = default;
    virtual void ClearKeys() = 0;
    // changeCount is the number of line changes received for the key: its sample count plus 1.
    virtual void AppendKey(const std::string& name, std::uint32_t changeCount) = 0;
    // Key k left: the rows and items behind it move up one, and views whose rows carry a key
    // index (the mapping list) lower the indices above k by one.
    virtual void RemoveKey(int k) = 0;
    // A note on the key being learned that needs no answer, shown beside the views; false when
    // they have no place for it (the caller shows it as a message then).
    virtual bool ShowLearningNote(const std::string& /*text*/) { return false; }
};

// Set by the program that shows keys; null when nothing shows them.
inline void SetKeyViews(KeyViews* views) {
    ViewRegistry<KeyViews>::Set(views);
}
inline KeyViews* GetKeyViews() {
    return ViewRegistry<KeyViews>::Get();
}
