/*
 * Keeps a plain pointer to the current views, without owning them.
 */
#include "commands/command_table_views.h"

namespace {
CommandTableViews* g_commandTableViews = nullptr;
}

void SetCommandTableViews(CommandTableViews* views) {
    g_commandTableViews = views;
}

CommandTableViews* GetCommandTableViews() {
    return g_commandTableViews;
}
