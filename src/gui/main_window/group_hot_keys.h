#pragma once

#include "core/hot_key_registrar.h"

// The combo selection after a group hot-key: count items, selection the current one (-1 for
// none). -1 when there is nothing to select (no items).
int SelectionAfterHotKey(int hotKeyId, int selection, int count);
