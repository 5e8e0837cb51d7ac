#include "gui/pages/parallel_port_page.h"

#include "gui/widgets/dialog_units.h"
#include "gui/widgets/image_combo_box.h"

namespace {

constexpr DialogRect kKeySelectorPlace{292, 117, 92, 0};  // 1050

}  // namespace

CParallelPortPage::CParallelPortPage(QWidget* parent) : CSkinnedPage(parent) {
    m_cbKey = new ImageComboBox(this);
    PlaceControl(*m_cbKey, kKeySelectorPlace);
}
