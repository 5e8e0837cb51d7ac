#include "gui/pages/configure_page.h"

#include <filesystem>
#include <system_error>

#include "core/program_state.h"
#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_combo_box.h"

namespace {

constexpr DialogRect kKeySelectorPlace{292, 60, 92, 0};  // 1028

}  // namespace

CConfigurePage::CConfigurePage(QWidget* parent) : CSkinnedPage(parent) {
    keySelector_ = new ImageComboBox(this);
    PlaceControl(*keySelector_, kKeySelectorPlace);
}

void CConfigurePage::OnInitDialog() {
    std::error_code error;
    g_strWorkDir = std::filesystem::current_path(error).string();
}
