#pragma once

#include "gui/widgets/dialog_units.h"

// The places of the page controls that a user fills in to make an entry or a port byte, and of
// the lists that show what was made, in dialog units from the page's top-left corner. The
// pages' control tables use them, and the end-to-end tests reach the controls through them.
struct ConfigurePagePlaces {
    static constexpr DialogRect kTree{10, 9, 165, 165};
    static constexpr DialogRect kGroupName{250, 15, 84, 12};
    static constexpr DialogRect kEntryName{250, 45, 134, 12};
    static constexpr DialogRect kKey{250, 59, 134, 0};
    static constexpr DialogRect kCommand{250, 78, 134, 12};
    static constexpr DialogRect kLaunch{188, 128, 130, 10};
    static constexpr DialogRect kPath{188, 140, 142, 12};
    static constexpr DialogRect kAdd{314, 184};
};

struct ParallelPortPagePlaces {
    static constexpr DialogRect kMappings{10, 9, 215, 176};
    static constexpr DialogRect kGroup{292, 98, 92, 0};
    static constexpr DialogRect kKey{292, 117, 92, 0};
    static constexpr DialogRect kData{292, 136, 92, 12};
    static constexpr DialogRect kAdd{318, 157};
};
