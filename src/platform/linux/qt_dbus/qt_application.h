#pragma once

// QtDBus needs an application object; the headless program has none. Makes one, for the rest of
// the program's life, when there is none yet, leaving the C library's locale as it was. Call it
// on the main thread.
void EnsureQtApplication();

// Call first thing in main(), before anything uses D-Bus: a program that exits right after a bus
// call otherwise may print Qt warnings on its way out.
void MakeTypeRegistryOutliveBus();
