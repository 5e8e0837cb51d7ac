#pragma once

#include "gui/pages/skinned_page.h"

class ImageComboBox;

// Page 1: the data bytes written to the parallel port. For now it keeps the key selector (item k
// is key k).
class CParallelPortPage : public CSkinnedPage {
    Q_OBJECT
  public:
    explicit CParallelPortPage(QWidget* parent = nullptr);

    ImageComboBox& KeySelector() { return *m_cbKey; }

  private:
    ImageComboBox* m_cbKey = nullptr;
};
