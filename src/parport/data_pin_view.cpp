/*
 * Keeps the current view in one atomic pointer, which threads may read while another replaces it.
 */
#include "parport/data_pin_view.h"

#include <atomic>

namespace {
std::atomic<DataPinView*> g_dataPinView{nullptr};
}

void SetDataPinView(DataPinView* view) {
    g_dataPinView = view;
}

DataPinView* GetDataPinView() {
    return g_dataPinView;
}
