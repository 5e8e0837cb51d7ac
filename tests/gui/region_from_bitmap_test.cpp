// The outline of a skin: which pixels a window keeps, and the 2000-rectangle flush.

#include <QImage>
#include <QRegion>
#include <QTest>

#include "gui/shaping/region_from_bitmap.h"
#include "gui/shaping/skin.h"

namespace {

// qRgb sets alpha to 255, so this is 0xFFFF00FF. Comparisons with pixels have to mask the top byte
// to look at colour alone.
const QRgb kMagenta = qRgb(255, 0, 255);
const QRgb kBody = qRgb(84, 89, 115);

// The region of the pixels that differ from magenta, one pixel at a time.
QRegion PixelByPixel(const QImage& image, bool keepKeyColour = false) {
    // With keepKeyColour false a pixel is added when its match with magenta is false, with true
    // when it matches. Adding single pixels is slow but independent of any run logic, which makes
    // it a fair reference.
    QRegion region;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (((image.pixel(x, y) & 0xFFFFFF) == (kMagenta & 0xFFFFFF)) == keepKeyColour)
                region += QRect(x, y, 1, 1);
    return region;
}

bool SameArea(const QRegion& a, const QRegion& b) {
    // The symmetric difference is empty exactly when both cover the same pixels, however each was
    // cut into rectangles.
    return a.xored(b).isEmpty();
}

// Every other pixel magenta: one run per body pixel.
QImage Checkerboard(int width, int height) {
    // Pixel (0, 0) is body because its sum is even. An odd-by-odd board has one more body pixel
    // than magenta: 9 x 5 gives 23 and 22.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, (x + y) % 2 ? kMagenta : kBody);
    return image;
}

}  // namespace

// The slots draw a small image, pass it to RegionFromImage, or as a PixelBuffer to
// RegionFromBitmap when the single rectangles matter, and compare the area with a known or
// pixel-by-pixel region.
class RegionFromBitmapTest : public QObject {
    Q_OBJECT
  private slots:
    void SkinWithoutMagentaKeepsItsFullRectangle() {
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(kBody);
        std::optional<QRegion> region = RegionFromImage(image);
        QVERIFY(region);
        QVERIFY(SameArea(*region, QRegion(0, 0, 37, 21)));
    }

    void MagentaPixelsAreHolesExactly() {
        // Near-magenta is not magenta; alpha plays no part.
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(kBody);
        image.setPixel(0, 0, kMagenta);
        // Format_ARGB32 is not premultiplied, so the colour survives an alpha of 0 and this pixel
        // is still a hole.
        image.setPixel(7, 0, qRgba(255, 0, 255, 0));
        image.setPixel(3, 1, qRgb(255, 0, 254));
        image.setPixel(4, 1, kMagenta);
        image.setPixel(5, 1, kMagenta);
        image.setPixel(2, 3, qRgb(254, 0, 255));
        QRegion expected = PixelByPixel(image);
        QVERIFY(SameArea(*RegionFromImage(image), expected));
        // These two points are checked directly, because the reference region masks alpha in its
        // own code and could share a mistake with the code under test.
        QVERIFY(expected.contains(QPoint(3, 1)));
        QVERIFY(!expected.contains(QPoint(7, 0)));
    }

    void AllMagentaRowAddsNothing() {
        QImage image(10, 3, QImage::Format_RGB32);
        image.fill(kBody);
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, 1, kMagenta);
        QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        // The stride is counted in pixels: 4-byte pixels make bytesPerLine / 4. The buffer only
        // points into rgb, which has to outlive it.
        PixelBuffer buffer{10, 3, int(rgb.bytesPerLine() / 4),
                           reinterpret_cast<const std::uint32_t*>(rgb.constBits())};
        std::vector<RegionDescription> descriptions = RegionFromBitmap(buffer, kSkinKeyColour, 1);
        QCOMPARE(descriptions.size(), std::size_t(1));
        // Rows 0 and 2 are one full-width run each, and row 1 gives none.
        QCOMPARE(descriptions[0].rects.size(), std::size_t(2));
        for (const RegionRect& rect : descriptions[0].rects)
            QVERIFY(rect.top != 1);
        QCOMPARE(descriptions[0].bounds.top, 0);
        // The bottom edge is exclusive: the last kept row is 2, so it is 3.
        QCOMPARE(descriptions[0].bounds.bottom, 3);
    }

    void FlagZeroKeepsTheKeyColour() {
        QImage image = Checkerboard(9, 5);
        QVERIFY(SameArea(*RegionFromImage(image, kMagenta, 0), PixelByPixel(image, true)));
    }

    void MoreThan2000RunsGiveTheSameRegionAsOnePass() {
        // 101 x 61 is 6161 pixels, and the body has the extra one: (6161 + 1) / 2 = 3081.
        QImage image = Checkerboard(101, 61);  // 3081 runs
        QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        PixelBuffer buffer{rgb.width(), rgb.height(), int(rgb.bytesPerLine() / 4),
                           reinterpret_cast<const std::uint32_t*>(rgb.constBits())};
        std::vector<RegionDescription> flushed = RegionFromBitmap(buffer, kSkinKeyColour, 1);
        // The first description is full at 2000 rectangles and the second takes the other 1081.
        // Even rows have 51 runs and odd rows 50, so rows 0 to 38 give 1970 and the cut falls
        // inside row 39.
        QCOMPARE(flushed.size(), std::size_t(2));
        QCOMPARE(flushed[0].rects.size(), kRegionFlushCount);
        // Each description's bounds start afresh.
        QCOMPARE(flushed[1].bounds.top, flushed[1].rects.front().top);
        // std::size_t(-1) is the largest count there is, so the flush limit is not reached.
        std::vector<RegionDescription> onePass =
            RegionFromBitmap(buffer, kSkinKeyColour, 1, std::size_t(-1));
        QCOMPARE(onePass.size(), std::size_t(1));
        QCOMPARE(onePass[0].rects.size(), std::size_t(3081));

        QRegion region = *RegionFromImage(image);
        QVERIFY(SameArea(region, PixelByPixel(image)));
    }

    // A null image yields an empty optional, which callers can tell from a region without pixels.
    void NoImageGivesNoRegion() { QVERIFY(!RegionFromImage(QImage())); }
};

// QImage and QRegion work without a QGuiApplication, so no display platform is needed.
QTEST_GUILESS_MAIN(RegionFromBitmapTest)
#include "region_from_bitmap_test.moc"
