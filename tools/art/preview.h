// A mock-up of the whole window, composed from the rendered images, with the key colour shown as a
// checkerboard the way a desktop would show through.
#pragma once

#include "resource_set.h"

#include <QImage>

namespace art {

enum class PreviewPage { Keys, ParallelPort };
QImage windowPreview(const QList<Resource>& resources, PreviewPage page);

}  // namespace art
