// Draws Zorvane's skins and icons and writes them, with their resource collection and the program
// icon as SVG for the icon theme, into the program's resource folder. With --check it draws them
// again and compares them with the files there instead, so a drawing changed without rendering
// again is found.
#include "art_kit.h"
#include "icons.h"
#include "preview.h"
#include "resource_set.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const char* const kCollectionName = "zorvane.qrc";
const char* const kScalableIconName = "icons/zorvane.svg";  // installed, not compiled in

void say(const QString& text) {
    std::fprintf(stderr, "render-art: %s\n", qPrintable(text));
}

bool checkEdges(const QList<art::Resource>& resources) {
    bool ok = true;
    for (const art::Resource& resource : resources) {
        if (resource.keyed && !art::hasHardKeyEdge(resource.image)) {
            say(resource.path + ": pixels blend into the key colour at the outline");
            ok = false;
        }
    }
    return ok;
}

bool writeText(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        say("cannot write " + path);
        return false;
    }
    return true;
}

bool writeAll(const QDir& folder, const QList<art::Resource>& resources,
              const QString& previewPath) {
    for (const art::Resource& resource : resources) {
        const QString path = folder.filePath(resource.path);
        QDir().mkpath(QFileInfo(path).path());
        if (!resource.image.save(path, "PNG")) {
            say("cannot write " + path);
            return false;
        }
    }
    if (!writeText(folder.filePath(kCollectionName), art::resourceCollection(resources).toUtf8()) ||
        !writeText(folder.filePath(kScalableIconName), art::programIconSvg())) {
        return false;
    }
    if (previewPath.isEmpty()) {
        return true;
    }
    // The Keys page in the preview itself, the Parallel-port page beside it.
    const QString parallelPortPath = QString(previewPath).replace(".png", "-parport.png");
    if (!art::windowPreview(resources, art::PreviewPage::Keys).save(previewPath, "PNG") ||
        !art::windowPreview(resources, art::PreviewPage::ParallelPort)
             .save(parallelPortPath, "PNG")) {
        say("cannot write the previews");
        return false;
    }
    return true;
}

// The raster engine rounds anti-aliased edges differently on different processors (its SIMD
// paths): a channel may differ by a few steps; a changed drawing differs by far more.
constexpr int kRoundingSteps = 4;

bool samePixels(const QImage& drawn, const QImage& stored) {
    if (drawn.size() != stored.size())
        return false;
    const QImage a = drawn.convertToFormat(QImage::Format_ARGB32);
    const QImage b = stored.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift : {0, 8, 16, 24})
                if (std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)) > kRoundingSteps)
                    return false;
        }
    return true;
}

bool compareAll(const QDir& folder, const QList<art::Resource>& resources) {
    bool ok = true;
    for (const art::Resource& resource : resources) {
        const QImage stored(folder.filePath(resource.path));
        if (!samePixels(resource.image, stored)) {
            say(resource.path + " differs from its drawing; run tools/art/render");
            ok = false;
        }
    }
    QFile collection(folder.filePath(kCollectionName));
    if (!collection.open(QIODevice::ReadOnly) ||
        QString::fromUtf8(collection.readAll()) != art::resourceCollection(resources)) {
        say(QString(kCollectionName) +
            " does not list exactly the drawn images; run tools/art/render");
        ok = false;
    }
    QFile scalableIcon(folder.filePath(kScalableIconName));
    if (!scalableIcon.open(QIODevice::ReadOnly) ||
        scalableIcon.readAll() != art::programIconSvg()) {
        say(QString(kScalableIconName) + " differs from its drawing; run tools/art/render");
        ok = false;
    }
    return ok;
}

int usage() {
    say("usage: render-art RESOURCE_FOLDER [PREVIEW.png] | render-art --check RESOURCE_FOLDER");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool check = !arguments.isEmpty() && arguments.first() == "--check";
    if (check) {
        arguments.removeFirst();
    }
    if (arguments.isEmpty() || arguments.size() > (check ? 1 : 2)) {
        return usage();
    }
    try {
        const QDir folder(arguments[0]);
        const QList<art::Resource> resources = art::renderResources();
        if (!checkEdges(resources)) {
            return 1;
        }
        if (check) {
            return compareAll(folder, resources) ? 0 : 1;
        }
        return writeAll(folder, resources, arguments.value(1)) ? 0 : 1;
    } catch (const std::exception& error) {
        say(error.what());
        return 1;
    }
}
