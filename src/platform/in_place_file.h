#pragma once

// The files Zorvane writes in place in the data folder (the lock file, the debug trace) are
// opened without following a symbolic link: a link planted under the name would make Zorvane
// write, or create, the file it names. This is the reason given for such a link (on Windows, any
// reparse point).
inline constexpr char kSymbolicLinkRefused[] = "a symbolic link (not followed)";
