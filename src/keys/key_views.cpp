/*
 * Holds a pointer to the current key views without owning them.
 */
#include "keys/key_views.h"

namespace {
KeyViews* g_keyViews = nullptr;
}

void SetKeyViews(KeyViews* views) {
    g_keyViews = views;
}

KeyViews* GetKeyViews() {
    return g_keyViews;
}
