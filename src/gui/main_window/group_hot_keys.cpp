/*
 * Turns a hot-key id into a step; ids other than HOTKEY_NEXT_GROUP step back.
 */
#include "gui/main_window/group_hot_keys.h"

#include "commands/group_choice.h"

int SelectionAfterHotKey(int hotKeyId, int selection, int count) {
    return GroupAfterStep(hotKeyId == HOTKEY_NEXT_GROUP ? GroupStep::Next : GroupStep::Previous,
                          selection, count);
}
