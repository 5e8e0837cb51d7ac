/*
 * Steps a selection one place on or back, wrapping: of three items, 2 goes on to 0.
 */
#include "gui/main_window/group_hot_keys.h"

int SelectionAfterHotKey(int hotKeyId, int selection, int count) {
    if (count <= 0)
        return -1;
    if (selection < 0)
        return 0;
    if (hotKeyId == HOTKEY_NEXT_GROUP)
        return selection + 1 >= count ? 0 : selection + 1;
    return selection == 0 ? count - 1 : selection - 1;
}
