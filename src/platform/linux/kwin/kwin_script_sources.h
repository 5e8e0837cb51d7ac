#pragma once

// The scripts in scripts/, built into the program (kwin_script_sources.cpp is generated from them).
extern const char* const kPlasma5Script;
extern const char* const kPlasma6Script;
extern const char* const kWindowsScript;
