#include "core/library_lock.h"

LibraryLock g_libraryLock;
