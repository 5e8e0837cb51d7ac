#include "gui/pages/configure_page.h"

#include <filesystem>
#include <system_error>

#include "core/program_state.h"

void CConfigurePage::OnInitDialog() {
    std::error_code error;
    g_strWorkDir = std::filesystem::current_path(error).string();
}
