/*
 * Gives the reader-writer lock declared in the header its storage.
 */
#include "core/library_lock.h"

std::shared_mutex g_libraryLock;
