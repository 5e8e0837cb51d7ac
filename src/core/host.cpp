#include "core/host.h"

#include "core/main_window_host.h"

namespace {
Host g_host;
}

MainWindowHost* g_pMainDialog = nullptr;

void SetHost(const Host& host) {
    // Copies raw pointers only: the implementations are not owned and must outlive their use.
    g_host = host;
}

const Host& GetHost() {
    return g_host;
}
