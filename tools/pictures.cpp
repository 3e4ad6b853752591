/*
 * Draws every picture a bank or the help page may name with QPainter, so no picture files need to
 * be stored. A static catalogue maps each id to a canvas kind and a drawing function, and
 * canvasInfo turns the kind into pixel size, grid scale, file format, suffix and MIME type.
 * renderPicture paints the drawing onto a white image scaled by the grid scale, drawPicture
 * encodes that image, and the remaining public functions look ids up in the same catalogue.
 * Sign-like drawings use a 100 x 100 grid that the 2.4 scale maps to 240 pixels; the other
 * drawings work directly in pixels. Most helpers set their own pen and brush before drawing, so a
 * caller cannot rely on a pen surviving a helper call.
 */
#include "tools/pictures.h"

#include <QBuffer>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <array>
#include <functional>

#include "store/tables.h"

namespace tools {
namespace {

// ---- Palette ----

constexpr QRgb kWhite = 0xffffffff;
// Colours are QRgb values in 0xAARRGGBB form; every entry in this palette has alpha ff, so all are
// fully opaque.
constexpr QRgb kInk = 0xff1c1c1c;
constexpr QRgb kRim = 0xffb8bcc2;  // hairline that keeps a white rim visible on a white page
constexpr QRgb kSignRed = 0xffd3202c;
constexpr QRgb kSignBlue = 0xff0b58b0;
constexpr QRgb kSignYellow = 0xfff7c600;
constexpr QRgb kAsphalt = 0xff54585e;
constexpr QRgb kAsphaltDark = 0xff2a2d31;
constexpr QRgb kGrass = 0xff6ca653;
constexpr QRgb kPavement = 0xffc9c3b6;
constexpr QRgb kMarkYellow = 0xfff0bf1f;
constexpr QRgb kSkyDay = 0xff9cc9ee;
constexpr QRgb kSkyLow = 0xffe3f0fa;
constexpr QRgb kHousing = 0xff23262a;
constexpr QRgb kLightRed = 0xffff3020;
constexpr QRgb kLightYellow = 0xffffc000;
constexpr QRgb kLightGreen = 0xff20e070;
constexpr QRgb kLampAmber = 0xffffa400;
constexpr QRgb kLampRed = 0xffff3b30;
constexpr QRgb kLampBlue = 0xff3a8dff;
constexpr QRgb kPanel = 0xff14171b;
constexpr QRgb kCarBlue = 0xff2e6fd0;
constexpr QRgb kCarRed = 0xffc8303a;
constexpr QRgb kCarWhite = 0xffe9ecef;
constexpr QRgb kCarGreen = 0xff3d8f5a;
constexpr QRgb kBusYellow = 0xfff4b400;
constexpr QRgb kGlass = 0xff2b3a4a;

// Every text in the pictures asks for this family; when it is missing Qt substitutes another font,
// and the glyph shapes then depend on the fonts installed.
const QString kCjkFamily = QStringLiteral("Noto Sans CJK SC");

// Signs are drawn on a 100 x 100 grid; this is its centre.
constexpr QPointF kCentre{50, 50};

// ---- Canvases ----

enum class Canvas {
    // 240 pixels is the 100-unit grid times the 2.4 scale in canvasInfo.
    Sign,    // 240 x 240 PNG, drawn on the 100 x 100 grid
    Road,    // 320 x 240 PNG, drawn in pixels
    Scene,   // 320 x 240 JPEG, drawn in pixels
    Banner,  // 720 x 140 PNG, drawn in pixels
    Keypad,  // 304 x 376 PNG, drawn in pixels
};

struct CanvasInfo {
    QSize size;
    // Sign drawings use 2.4 and all pixel canvases use 1.0.
    double gridScale;  // pixels per drawing unit
    // The format name handed to QImage::save.
    const char* format;
    const char* suffix;
    const char* mimeType;
};

constexpr char kPng[] = "PNG";
// drawPicture compares a canvas's format against this name to decide whether a JPEG quality
// applies.
constexpr char kJpeg[] = "JPG";
constexpr char kPngSuffix[] = "png";
constexpr char kJpegSuffix[] = "jpg";
constexpr char kPngMime[] = "image/png";
constexpr char kJpegMime[] = "image/jpeg";
// Used for JPEG only, on the 0..100 scale; PNG is saved with -1, the default.
constexpr int kJpegQuality = 88;

// The single place where a canvas kind gets its size, scale and file type; the encoder, the suffix
// and the MIME type all come from it, so they stay consistent.
CanvasInfo canvasInfo(Canvas canvas) {
    switch (canvas) {
        case Canvas::Sign:
            return {{240, 240}, 2.4, kPng, kPngSuffix, kPngMime};
        case Canvas::Road:
            return {{320, 240}, 1.0, kPng, kPngSuffix, kPngMime};
        case Canvas::Scene:
            return {{320, 240}, 1.0, kJpeg, kJpegSuffix, kJpegMime};
        case Canvas::Banner:
            return {{720, 140}, 1.0, kPng, kPngSuffix, kPngMime};
        case Canvas::Keypad:
            return {{304, 376}, 1.0, kPng, kPngSuffix, kPngMime};
    }
    // Reached only for a value outside the enum; it gives the Sign settings.
    return {{240, 240}, 2.4, kPng, kPngSuffix, kPngMime};
}

// ---- Drawing helpers ----

QPen pen(QRgb color, double width, Qt::PenCapStyle cap = Qt::RoundCap) {
    // Joins are always round; the cap defaults to round and can be overridden.
    return QPen(QColor::fromRgba(color), width, Qt::SolidLine, cap, Qt::RoundJoin);
}

// Drawn without an outline, so the disc's edge lies exactly at radius.
void fillDisc(QPainter& p, QPointF centre, double radius, QRgb color) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawEllipse(centre, radius, radius);
}

// Drawn without an outline, so the shape ends exactly on its corner points.
void fillPolygon(QPainter& p, const QPolygonF& polygon, QRgb color) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    p.drawPolygon(polygon);
}

// No brush, so an open path is drawn as a line and never filled.
void strokePath(QPainter& p, const QPainterPath& path, QRgb color, double width,
                Qt::PenCapStyle cap = Qt::RoundCap) {
    p.setPen(pen(color, width, cap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Text scaled to fill `box` (keeping its proportions) and centred on its ink,
// so glyph metrics never push a numeral off the middle of a sign.
void fillText(QPainter& p, const QString& text, const QRectF& box, QRgb color,
              QFont::Weight weight = QFont::Bold) {
    // Text is turned into an outline at a large size and then scaled to the box, so its final size
    // comes from the box, not from the font size.
    QFont font(kCjkFamily);
    font.setPixelSize(200);
    font.setWeight(weight);
    QPainterPath path;
    // addText puts the baseline at y 0, so the ink mostly lies at negative y; the bounding
    // rectangle below measures the real ink.
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // Text with no ink, such as spaces or glyphs the font lacks, draws nothing; this also avoids
    // dividing by a zero width or height.
    if (ink.isEmpty()) {
        return;
    }
    // The smaller ratio keeps the proportions. Example: a box 56 x 40 and ink 220 x 150 give 0.255
    // and 0.267, so 0.255 is used; the text fills the width and stands about 38 units tall.
    const double scale = std::min(box.width() / ink.width(), box.height() / ink.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    // QTransform applies the last call first: the ink centre goes to the origin, is scaled there,
    // then is moved to the box centre.
    t.translate(-ink.center().x(), -ink.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(color));
    // Filled as a path under the painter's own transform, so the text scales with the grid like
    // any other shape.
    p.drawPath(t.map(path));
}

// Text at a fixed size, centred in `box`, for labels that must not grow.
void drawLabel(QPainter& p, const QString& text, const QRectF& box, int pixelSize, QRgb color,
               QFont::Weight weight = QFont::Bold) {
    // Unlike fillText, the size is fixed: two labels of different lengths keep the same letter
    // height.
    QFont font(kCjkFamily);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    p.setFont(font);
    p.setPen(QColor::fromRgba(color));
    p.drawText(box, Qt::AlignCenter, text);
}

// A shaft stroked with flat ends and a triangular head continuing its last
// direction, so arrows of any shape share one look.
void drawArrow(QPainter& p, const QPainterPath& shaft, QRgb color, double width, double headLength,
               double headWidth) {
    // Flat ends, so the shaft stops exactly at its last point and the head continues from there.
    strokePath(p, shaft, color, width, Qt::FlatCap);
    // angleAtPercent gives degrees counterclockwise with y pointing up, hence the minus on the
    // sine in the next line, since the painter's y points down.
    const double angle = qDegreesToRadians(shaft.angleAtPercent(1.0));
    const QPointF dir(std::cos(angle), -std::sin(angle));
    const QPointF normal(-dir.y(), dir.x());
    // The base is moved half a unit back into the shaft, so no seam shows between shaft end and
    // head once antialiased.
    const QPointF base = shaft.currentPosition() - dir * 0.5;
    // Example from noLeftTurn: the shaft ends at (40, 40) heading left, so dir is (-1, 0) and
    // normal is (0, -1); with a length of 14 and a width of 24 the head is (40.5, 28), (26, 40),
    // (40.5, 52).
    const QPolygonF head{base + normal * (headWidth / 2), base + dir * (headLength + 0.5),
                         base - normal * (headWidth / 2)};
    fillPolygon(p, head, color);
}

// ---- Sign bases (100 x 100 grid) ----

void whiteRim(QPainter& p) {
    // A hairline in a light grey outlines the white edge; radius 48.5 plus half the pen keeps it
    // inside the 100-unit grid.
    p.setPen(QPen(QColor::fromRgba(kRim), 0.6));
    p.setBrush(QColor::fromRgba(kWhite));
    p.drawEllipse(kCentre, 48.5, 48.5);
}

constexpr double kRingOuter = 46;
// The red ring is 46 minus 37, 9 units thick, which is about 21.6 pixels on a sign canvas.
constexpr double kRingInner = 37;

// Rim first, then the red disc, then the inner field over it, so the field leaves only the ring
// visible; noParking passes blue for the field.
void prohibitionBase(QPainter& p, QRgb inner = kWhite) {
    whiteRim(p);
    fillDisc(p, kCentre, kRingOuter, kSignRed);
    fillDisc(p, kCentre, kRingInner, inner);
}

// Drawn last, over the symbol, as on the real plates.
void prohibitionBar(QPainter& p) {
    // Reaching one unit past the inner field pushes the bar's ends under the ring. With reach 38
    // the bar runs from about (23.1, 23.1) to (76.9, 76.9), top left to bottom right.
    const double reach = kRingInner + 1;
    const QPointF d(reach * M_SQRT1_2, reach * M_SQRT1_2);
    // Flat caps, so the ends do not bulge beyond the ring.
    p.setPen(pen(kSignRed, 8, Qt::FlatCap));
    p.drawLine(kCentre - d, kCentre + d);
}

// A plain blue disc in the rim; the caller draws the white symbol over it.
void mandatoryBase(QPainter& p) {
    whiteRim(p);
    fillDisc(p, kCentre, kRingOuter, kSignBlue);
}

// The warning triangle; its symbol area is roughly x 28..72, y 36..80.
void warningBase(QPainter& p) {
    // The yellow plate with its hairline; the black border below is stroked inside it.
    const QPolygonF outer{{50, 4}, {97.5, 89}, {2.5, 89}};
    p.setPen(QPen(QColor::fromRgba(kRim), 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor::fromRgba(kSignYellow));
    p.drawPolygon(outer);
    const QPolygonF border{{50, 12.5}, {89.5, 83.5}, {10.5, 83.5}};
    p.setPen(pen(kInk, 5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(border);
}

// A walking person whose feet stand on `foot`; `scale` 1 is 36 units tall.
void walker(QPainter& p, QPointF foot, double scale, QRgb color, double strokeWidth = 4.2) {
    // save and restore keep the translation and scaling from leaking into the caller's painter.
    p.save();
    p.translate(foot);
    p.scale(scale, scale);
    // The head sits 32 units above the feet; the path below draws back leg, front leg and arms as
    // separate strokes.
    fillDisc(p, {1.5, -32}, 4.3, color);
    QPainterPath body;
    body.moveTo(0.5, -26.5);
    body.lineTo(-1, -14);
    body.lineTo(5, -7.5);
    body.lineTo(7.5, 0);
    body.moveTo(-1, -14);
    body.lineTo(-5, -6.5);
    body.lineTo(-10, -1.5);
    body.moveTo(-5.5, -16.5);
    body.lineTo(0.2, -24);
    body.lineTo(6.5, -17);
    // Dividing by scale keeps the stroke width fixed in grid units: at a scale of 0.78, 4.2
    // becomes about 5.38 before scaling and 4.2 again after.
    strokePath(p, body, color, strokeWidth / scale);
    p.restore();
}

// A car seen from behind, its wheels on `bottomCentre`, `width` wide.
void carFromBehind(QPainter& p, QPointF bottomCentre, double width, QRgb color) {
    // Every size is a fraction of width and y is the ground line, so one call places and sizes the
    // whole car; at 22 wide the roof top is about 21.6 units above the wheels.
    const double w = width;
    const double x = bottomCentre.x() - w / 2;
    const double y = bottomCentre.y();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kInk));
    // The wheels are drawn first so the body covers their upper part.
    p.drawRoundedRect(QRectF(x + w * 0.08, y - w * 0.18, w * 0.2, w * 0.2), 1, 1);
    p.drawRoundedRect(QRectF(x + w * 0.72, y - w * 0.18, w * 0.2, w * 0.2), 1, 1);
    p.setBrush(QColor::fromRgba(color));
    p.drawRoundedRect(QRectF(x, y - w * 0.62, w, w * 0.48), w * 0.1, w * 0.1);
    const QPolygonF roof{{x + w * 0.16, y - w * 0.6},
                         {x + w * 0.26, y - w * 0.98},
                         {x + w * 0.74, y - w * 0.98},
                         {x + w * 0.84, y - w * 0.6}};
    fillPolygon(p, roof, color);
    const QPolygonF window{{x + w * 0.25, y - w * 0.64},
                           {x + w * 0.32, y - w * 0.9},
                           {x + w * 0.68, y - w * 0.9},
                           {x + w * 0.75, y - w * 0.64}};
    // The rear window is white, so the car still reads on a red or blue field.
    fillPolygon(p, window, kWhite);
}

// ---- Regulatory signs ----

void speedLimit(QPainter& p, int kmh) {
    // The number is fitted by fillText to a box inside the 37-unit white field.
    prohibitionBase(p);
    fillText(p, QString::number(kmh), QRectF(22, 30, 56, 40), kInk);
}

// White digits on the blue mandatory disc, in a slightly larger box than the speed limit.
void minimumSpeed(QPainter& p, int kmh) {
    mandatoryBase(p);
    fillText(p, QString::number(kmh), QRectF(20, 29, 60, 42), kWhite);
}

// Eight corners 45 degrees apart, starting at 22.5 degrees, give flat edges at top, bottom and
// both sides.
void stopSign(QPainter& p) {
    QPolygonF octagon;
    QPolygonF inner;
    for (int i = 0; i < 8; ++i) {
        const double a = qDegreesToRadians(22.5 + 45.0 * i);
        octagon << kCentre + QPointF(std::cos(a), std::sin(a)) * 49;
        inner << kCentre + QPointF(std::cos(a), std::sin(a)) * 44;
    }
    fillPolygon(p, octagon, kSignRed);
    // The white line follows the inner octagon, five units in from the edge.
    p.setPen(pen(kWhite, 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(inner);
    // The character is fitted to a square box in the middle of the plate.
    fillText(p, QStringLiteral("停"), QRectF(25, 25, 50, 50), kWhite);
}

// A point-down triangle: a white rim, a red band, and a white field with the character near the
// top.
void yieldSign(QPainter& p) {
    const QPolygonF outer{{3, 8}, {97, 8}, {50, 94}};
    p.setPen(QPen(QColor::fromRgba(kRim), 0.6));
    p.setBrush(QColor::fromRgba(kWhite));
    p.drawPolygon(outer);
    const QPolygonF red{{7, 10.5}, {93, 10.5}, {50, 89}};
    fillPolygon(p, red, kSignRed);
    const QPolygonF inner{{25, 21}, {75, 21}, {50, 66.5}};
    fillPolygon(p, inner, kWhite);
    fillText(p, QStringLiteral("让"), QRectF(38, 24, 24, 24), kInk);
}

// The white bar is drawn straight onto the red disc, without the white inner field of
// prohibitionBase.
void noEntry(QPainter& p) {
    whiteRim(p);
    fillDisc(p, kCentre, kRingOuter, kSignRed);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kWhite));
    p.drawRoundedRect(QRectF(16, 42.5, 68, 15), 2, 2);
}

// The blue field with only the diagonal bar over it.
void noParking(QPainter& p) {
    prohibitionBase(p, kSignBlue);
    prohibitionBar(p);
}

// Two cars side by side, the bar drawn over them last.
void noOvertaking(QPainter& p) {
    prohibitionBase(p);
    carFromBehind(p, {37, 64}, 22, kSignRed);
    carFromBehind(p, {63, 64}, 22, kInk);
    prohibitionBar(p);
}

// The arrow rises from the bottom and bends left; the bar is drawn over it.
void noLeftTurn(QPainter& p) {
    prohibitionBase(p);
    QPainterPath shaft;
    shaft.moveTo(60, 82);
    shaft.lineTo(60, 54);
    shaft.quadTo(60, 40, 46, 40);
    shaft.lineTo(40, 40);
    drawArrow(p, shaft, kInk, 9, 14, 24);
    prohibitionBar(p);
}

// The shaft rises on the right, arcs counterclockwise over the top from (61, 43.5) to (38, 43.5)
// and comes down on the left, so the head points down.
void noUTurn(QPainter& p) {
    prohibitionBase(p);
    QPainterPath shaft;
    shaft.moveTo(61, 82);
    shaft.lineTo(61, 44);
    shaft.arcTo(QRectF(38, 32, 23, 23), 0, 180);
    shaft.lineTo(38, 54);
    drawArrow(p, shaft, kInk, 8.5, 13, 22);
    prohibitionBar(p);
}

// A flared trumpet: the polygon narrows to the left, an ellipse closes the wide end, and a small
// rounded rectangle forms the mouthpiece.
void noHorn(QPainter& p) {
    prohibitionBase(p);
    const QPolygonF horn{{24, 45}, {37, 45}, {62, 30}, {62, 70}, {37, 55}, {24, 55}};
    fillPolygon(p, horn, kInk);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kInk));
    p.drawEllipse(QRectF(58.5, 29, 9, 42));
    p.drawRoundedRect(QRectF(20, 46, 6, 8), 1.5, 1.5);
    prohibitionBar(p);
}

// The shaft points straight down around the centre; rotating by -45 degrees turns it to point down
// and to the right.
void keepRight(QPainter& p) {
    mandatoryBase(p);
    p.save();
    p.translate(kCentre);
    p.rotate(-45);
    QPainterPath shaft;
    shaft.moveTo(0, -30);
    shaft.lineTo(0, 10);
    drawArrow(p, shaft, kWhite, 12, 18, 32);
    p.restore();
}

// Both arrows share the stem at x 42; the right branch leaves it at y 66 and curves out to the
// right.
void straightOrRight(QPainter& p) {
    mandatoryBase(p);
    QPainterPath up;
    up.moveTo(42, 86);
    up.lineTo(42, 33);
    drawArrow(p, up, kWhite, 10, 15, 26);
    QPainterPath right;
    right.moveTo(42, 66);
    right.quadTo(42, 48, 60, 48);
    right.lineTo(63, 48);
    drawArrow(p, right, kWhite, 10, 15, 26);
}

// Three 72-degree arcs start at 100, 220 and 340 degrees, leaving 48-degree gaps; each head
// follows its arc, so all three point counterclockwise.
void roundabout(QPainter& p) {
    mandatoryBase(p);
    const QRectF circle(kCentre.x() - 24, kCentre.y() - 24, 48, 48);
    for (int i = 0; i < 3; ++i) {
        const double start = 100 + 120.0 * i;
        QPainterPath arc;
        arc.arcMoveTo(circle, start);
        arc.arcTo(circle, start, 72);
        drawArrow(p, arc, kWhite, 8, 11, 20);
    }
}

// A square plate: hairline rim, blue field, white triangle and a walker over five stripes.
void pedestrianCrossing(QPainter& p) {
    p.setPen(QPen(QColor::fromRgba(kRim), 0.6));
    p.setBrush(QColor::fromRgba(kWhite));
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kSignBlue));
    p.drawRoundedRect(QRectF(5, 5, 90, 90), 6, 6);
    fillPolygon(p, {{50, 13}, {88, 82}, {12, 82}}, kWhite);
    // The stripes sit at x 29, 38, 47, 56 and 65, under the walker's feet.
    for (int i = 0; i < 5; ++i) {
        p.setBrush(QColor::fromRgba(kInk));
        p.drawRect(QRectF(29 + 9 * i, 77, 5, 3));
    }
    walker(p, {49, 74}, 1.05, kInk);
}

// ---- Warning signs ----

void turnShaft(QPainterPath& shaft) {
    // Shared by both curve signs, so the right curve is an exact mirror of the left.
    shaft.moveTo(58, 80);
    shaft.lineTo(58, 64);
    shaft.quadTo(58, 48, 44, 47);
    shaft.lineTo(42, 47);
}

// The arrow rises and bends left.
void curveLeft(QPainter& p) {
    warningBase(p);
    QPainterPath shaft;
    turnShaft(shaft);
    drawArrow(p, shaft, kInk, 7, 12, 20);
}

// Mirrors the left curve: with translate(100, 0) and scale(-1, 1), x maps to 100 - x, so (58, 80)
// is drawn at (42, 80), and the head turns with the shaft.
void curveRight(QPainter& p) {
    warningBase(p);
    p.save();
    p.translate(100, 0);
    p.scale(-1, 1);
    QPainterPath shaft;
    turnShaft(shaft);
    drawArrow(p, shaft, kInk, 7, 12, 20);
    p.restore();
}

// Two walkers on one ground line; the second, at 0.78, is about 28 units tall.
void children(QPainter& p) {
    warningBase(p);
    walker(p, {43, 80}, 1.02, kInk, 4.6);
    walker(p, {60, 80}, 0.78, kInk, 4.2);
}

// A car with two S-shaped tracks below it.
void slippery(QPainter& p) {
    warningBase(p);
    carFromBehind(p, {50, 56}, 24, kInk);
    QPainterPath tracks;
    tracks.moveTo(43, 60);
    tracks.cubicTo(34, 66, 50, 72, 40, 80);
    tracks.moveTo(57, 60);
    tracks.cubicTo(48, 66, 64, 72, 54, 80);
    strokePath(p, tracks, kInk, 3.4);
}

// A worker, a shovel and a mound, all in ink inside the triangle.
void roadWorks(QPainter& p) {
    warningBase(p);
    fillDisc(p, {43, 44}, 4.3, kInk);
    QPainterPath body;
    body.moveTo(41.5, 50);
    body.lineTo(36, 64);
    body.lineTo(31, 80);
    body.moveTo(36, 64);
    body.lineTo(43, 70);
    body.lineTo(44, 80);
    body.moveTo(40, 54);
    body.lineTo(51, 58);
    body.lineTo(54, 62);
    strokePath(p, body, kInk, 4.4);
    p.setPen(pen(kInk, 2.4));
    p.drawLine(QPointF(48, 52), QPointF(61, 73));
    fillPolygon(p, {{57, 72}, {65, 70}, {67, 78}, {60, 79}}, kInk);
    QPainterPath mound;
    mound.moveTo(62, 80);
    mound.quadTo(72, 66, 82, 80);
    mound.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kInk));
    p.drawPath(mound);
}

// A slope on the left with three loose stones beside it, over a ground line.
void fallingRocks(QPainter& p) {
    warningBase(p);
    fillPolygon(p, {{22, 80}, {37, 40}, {46, 38}, {44, 52}, {49, 60}, {45, 80}}, kInk);
    fillPolygon(p, {{54, 45}, {60, 43}, {62, 49}, {56, 51}}, kInk);
    fillPolygon(p, {{60, 56}, {68, 55}, {69, 62}, {62, 64}}, kInk);
    fillPolygon(p, {{55, 70}, {62, 68}, {65, 75}, {58, 77}}, kInk);
    p.setPen(pen(kInk, 2.5));
    p.drawLine(QPointF(22, 80.5), QPointF(78, 80.5));
}

// The slope is a right triangle; the percentage is written on it in the plate's yellow.
void steepDescent(QPainter& p) {
    warningBase(p);
    fillPolygon(p, {{28, 50}, {80, 80}, {28, 80}}, kInk);
    fillText(p, QStringLiteral("10%"), QRectF(30, 68, 20, 9), kSignYellow);
}

// The edges close in from 30 units apart (35 to 65) to 12 (44 to 56).
void narrowRoad(QPainter& p) {
    warningBase(p);
    QPainterPath edges;
    edges.moveTo(35, 81);
    edges.lineTo(35, 66);
    edges.lineTo(44, 52);
    edges.lineTo(44, 36);
    edges.moveTo(65, 81);
    edges.lineTo(65, 66);
    edges.lineTo(56, 52);
    edges.lineTo(56, 36);
    strokePath(p, edges, kInk, 5);
}

// ---- Road markings (320 x 240, top view, traffic runs up and down) ----

constexpr double kRoadLeft = 40;
// The carriageway is 240 pixels wide, with 12-pixel pavements on both sides.
constexpr double kRoadRight = 280;

void roadBase(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(kRoadLeft - 12, 0, 12, 240), QColor::fromRgba(kPavement));
    p.fillRect(QRectF(kRoadRight, 0, 12, 240), QColor::fromRgba(kPavement));
    p.fillRect(QRectF(kRoadLeft, 0, kRoadRight - kRoadLeft, 240), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(kRoadLeft + 4, 0, 3, 240), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(kRoadRight - 7, 0, 3, 240), QColor::fromRgba(kWhite));
}

// 22-pixel dashes every 40 pixels; the last one is cut at bottom, so with a bottom of 210 the dash
// at 200 is 10 pixels long.
void dashedLine(QPainter& p, double x, double top, double bottom, QRgb color, double width = 3) {
    for (double y = top; y < bottom; y += 40) {
        p.fillRect(QRectF(x - width / 2, y, width, std::min(22.0, bottom - y)),
                   QColor::fromRgba(color));
    }
}

// A car from above: `angle` 0 faces up the picture.
void carTop(QPainter& p, QPointF centre, double angle, QRgb color, double length = 46,
            double width = 24) {
    // The painter is moved to the centre and rotated clockwise by angle in degrees: 90 faces
    // right, 180 faces down the picture.
    p.save();
    p.translate(centre);
    p.rotate(angle);
    const QRectF body(-width / 2, -length / 2, width, length);
    // The outline is a darker shade of the body colour.
    p.setPen(QPen(QColor::fromRgba(color).darker(160), 1.2));
    p.setBrush(QColor::fromRgba(color));
    p.drawRoundedRect(body, width * 0.28, width * 0.28);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kGlass));
    // The windscreen sits near the front (top when unrotated) and the rear window near the back;
    // the lighter roof lies between them.
    p.drawRoundedRect(QRectF(-width / 2 + 3, -length / 2 + length * 0.2, width - 6, length * 0.18),
                      2, 2);
    p.drawRoundedRect(
        QRectF(-width / 2 + 3.5, length / 2 - length * 0.22, width - 7, length * 0.11), 2, 2);
    p.setBrush(QColor::fromRgba(color).lighter(115));
    p.drawRoundedRect(QRectF(-width / 2 + 3.5, -length / 2 + length * 0.4, width - 7, length * 0.3),
                      2, 2);
    p.setBrush(QColor(255, 245, 200));
    // Two headlights at the front corners show which way the car faces.
    p.drawEllipse(QPointF(-width / 2 + 4, -length / 2 + 2.5), 2.2, 1.6);
    p.drawEllipse(QPointF(width / 2 - 4, -length / 2 + 2.5), 2.2, 1.6);
    p.restore();
}

// Cab at the front, from -48 to -26, and a long grey box behind it from -24 to 52.
void truckTop(QPainter& p, QPointF centre, double angle, QRgb color) {
    p.save();
    p.translate(centre);
    p.rotate(angle);
    p.setPen(QPen(QColor::fromRgba(color).darker(160), 1.2));
    p.setBrush(QColor::fromRgba(color));
    p.drawRoundedRect(QRectF(-15, -48, 30, 22), 5, 5);
    p.setBrush(QColor(0xd9, 0xdc, 0xe0));
    p.drawRect(QRectF(-16, -24, 32, 76));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kGlass));
    p.drawRect(QRectF(-12, -40, 24, 6));
    p.restore();
}

// A person from above: shoulders and head.
void personTop(QPainter& p, QPointF centre, QRgb coat) {
    // Seen from above, the shoulders are an ellipse and the head a dark disc on top of it.
    p.setPen(QPen(QColor::fromRgba(coat).darker(150), 1));
    p.setBrush(QColor::fromRgba(coat));
    p.drawEllipse(centre, 9, 5);
    fillDisc(p, centre, 4.2, 0xff3a2a20);
}

// Two yellow lines at 153 and 163 frame the centre; cars face opposite ways on either side.
void markingDoubleYellow(QPainter& p) {
    roadBase(p);
    p.fillRect(QRectF(153, 0, 4, 240), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(163, 0, 4, 240), QColor::fromRgba(kMarkYellow));
    dashedLine(p, 100, 0, 240, kWhite);
    dashedLine(p, 220, 0, 240, kWhite);
    carTop(p, {190, 150}, 0, kCarBlue);
    carTop(p, {128, 70}, 180, kCarWhite);
}

// The faint dashed curve shows a lane change across the broken line.
void markingDashedWhite(QPainter& p) {
    roadBase(p);
    dashedLine(p, 160, 0, 240, kWhite, 4);
    carTop(p, {100, 160}, 0, kCarRed);
    carTop(p, {205, 110}, -12, kCarBlue);
    QPainterPath hint;
    hint.moveTo(120, 210);
    hint.cubicTo(120, 175, 190, 175, 190, 140);
    p.setPen(QPen(QColor(255, 255, 255, 150), 3, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(hint);
}

// The yellow centre line stops short of the crossing, at y 70 and from y 170.
void markingZebra(QPainter& p) {
    roadBase(p);
    p.fillRect(QRectF(158, 0, 4, 70), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(158, 170, 4, 70), QColor::fromRgba(kMarkYellow));
    // A stripe every 24 pixels from x 52 while x stays below 266, which gives nine stripes.
    for (double x = kRoadLeft + 12; x < kRoadRight - 14; x += 24) {
        p.fillRect(QRectF(x, 86, 13, 68), QColor::fromRgba(kWhite));
    }
    // The stop line covers only the right half, the side of the car facing up to it.
    p.fillRect(QRectF(kRoadLeft + 120, 166, 120, 5), QColor::fromRgba(kWhite));
    personTop(p, {130, 120}, 0xffd0452f);
    carTop(p, {210, 205}, 0, kCarGreen);
}

// Does without roadBase: a cross street runs between y 20 and 110 over the road.
void markingStopLine(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(0, 20, 320, 90), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(kRoadLeft, 0, kRoadRight - kRoadLeft, 240), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(158, 110, 4, 130), QColor::fromRgba(kMarkYellow));
    // The stop line spans only the lanes to the right of the centre line.
    p.fillRect(QRectF(162, 112, kRoadRight - 162, 9), QColor::fromRgba(kWhite));
    p.save();
    // The text box is given around the origin, so it lands centred on (221, 165).
    p.translate(221, 165);
    fillText(p, QStringLiteral("停"), QRectF(-22, -30, 44, 60), kWhite);
    p.restore();
    carTop(p, {221, 218}, 0, kCarBlue);
    carTop(p, {70, 48}, 90, kCarWhite);
}

// A lane arrow painted on the road: `turn` -1 left, 0 straight, 1 right.
void laneArrow(QPainter& p, double x, int turn) {
    // turn multiplies the sideways offset: -1 at x 80 ends the shaft at (62, 124), 1 at x 240 at
    // (258, 124).
    QPainterPath shaft;
    shaft.moveTo(x, 200);
    if (turn == 0) {
        shaft.lineTo(x, 120);
    } else {
        shaft.lineTo(x, 150);
        shaft.quadTo(x, 128, x + 18 * turn, 124);
    }
    drawArrow(p, shaft, kWhite, 7, 18, 20);
}

// A white bar across the top and two lane lines at 118 and 199 split the road into three lanes,
// each with its arrow.
void markingGuideArrows(QPainter& p) {
    roadBase(p);
    p.fillRect(QRectF(kRoadLeft, 0, kRoadRight - kRoadLeft, 14), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(118, 14, 3, 226), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(199, 14, 3, 226), QColor::fromRgba(kWhite));
    laneArrow(p, 80, -1);
    laneArrow(p, 160, 0);
    laneArrow(p, 240, 1);
}

// The box is 220 x 120 pixels, from x 50 to 270 and y 60 to 180.
void markingNoStoppingGrid(QPainter& p) {
    roadBase(p);
    const QRectF box(kRoadLeft + 10, 60, kRoadRight - kRoadLeft - 20, 120);
    p.save();
    // The clip cuts the diagonals at the box edges.
    p.setClipRect(box);
    p.setPen(pen(kMarkYellow, 3, Qt::FlatCap));
    // Each line rises box.height over box.height, so it runs at 45 degrees; d starts at -height so
    // lines entering from the left edge fill the corners too, 22 pixels apart.
    for (double d = -box.height(); d < box.width(); d += 22) {
        p.drawLine(QPointF(box.left() + d, box.top()),
                   QPointF(box.left() + d + box.height(), box.bottom()));
        p.drawLine(QPointF(box.left() + d, box.bottom()),
                   QPointF(box.left() + d + box.height(), box.top()));
    }
    // The clip is dropped first, so the border is not cut by it.
    p.restore();
    p.setPen(pen(kMarkYellow, 4, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(box);
    carTop(p, {220, 215}, 0, kCarRed);
}

// ---- Traffic lights (100 x 100 grid) ----

enum class Lit { Red, Yellow, Green, GreenLeftArrow, FlashingYellow };

// Lamp centres on the 100 grid, top to bottom: red, yellow, green.
constexpr std::array<double, 3> kLampY{20, 50, 80};
constexpr double kLampRadius = 11;

// A soft halo at 2.2 radii fading to nothing, then a face whose gradient centre sits up and to the
// left, so the lamp shows a highlight.
void litDisc(QPainter& p, QPointF centre, QRgb color) {
    QRadialGradient glow(centre, kLampRadius * 2.2);
    QColor halo = QColor::fromRgba(color);
    halo.setAlpha(110);
    glow.setColorAt(0.0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1.0, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, kLampRadius * 2.2, kLampRadius * 2.2);
    QRadialGradient face(centre - QPointF(3, 3), kLampRadius * 1.3);
    face.setColorAt(0.0, QColor::fromRgba(color).lighter(170));
    face.setColorAt(0.6, QColor::fromRgba(color));
    face.setColorAt(1.0, QColor::fromRgba(color).darker(120));
    p.setBrush(face);
    p.drawEllipse(centre, kLampRadius, kLampRadius);
}

void trafficLight(QPainter& p, Lit lit) {
    // Drawn on the sign grid: the sky fills the whole square behind the housing.
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor::fromRgba(kSkyDay));
    sky.setColorAt(1, QColor::fromRgba(kSkyLow));
    p.fillRect(QRectF(0, 0, 100, 100), sky);
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 0.8));
    p.setBrush(QColor::fromRgba(kHousing));
    p.drawRoundedRect(QRectF(33, 3, 34, 94), 6, 6);
    const std::array<QRgb, 3> colors{kLightRed, kLightYellow, kLightGreen};
    // GreenLeftArrow leaves the green disc unlit and draws an arrow on it below; FlashingYellow
    // lights the yellow disc and adds rays.
    const std::array<bool, 3> on{lit == Lit::Red, lit == Lit::Yellow || lit == Lit::FlashingYellow,
                                 lit == Lit::Green};
    for (size_t i = 0; i < 3; ++i) {
        const QPointF centre(50, kLampY[i]);
        // The dark lenses keep a tint of their colour, as unlit lenses do.
        fillDisc(p, centre, kLampRadius, QColor::fromRgba(colors[i]).darker(420).rgba());
    }
    // Lit lamps are drawn after all dark lenses, so a halo may spread over its neighbours.
    for (size_t i = 0; i < 3; ++i) {
        if (on[i]) {
            litDisc(p, QPointF(50, kLampY[i]), colors[i]);
        }
    }
    // A left-pointing arrow from x 57 to 47 with its own weaker glow, over the dark green lens.
    if (lit == Lit::GreenLeftArrow) {
        QPainterPath shaft;
        shaft.moveTo(57, kLampY[2]);
        shaft.lineTo(47, kLampY[2]);
        QRadialGradient glow(QPointF(50, kLampY[2]), kLampRadius * 1.6);
        QColor halo = QColor::fromRgba(kLightGreen);
        halo.setAlpha(90);
        glow.setColorAt(0, halo);
        halo.setAlpha(0);
        glow.setColorAt(1, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QPointF(50, kLampY[2]), kLampRadius * 1.6, kLampRadius * 1.6);
        drawArrow(p, shaft, kLightGreen, 4, 7, 12);
    }
    // Twelve short rays, 30 degrees apart, from 14.5 to 19.5 units around the yellow lamp.
    if (lit == Lit::FlashingYellow) {
        p.setPen(pen(kLightYellow, 1.8));
        for (int k = 0; k < 12; ++k) {
            const double a = qDegreesToRadians(15.0 + 30.0 * k);
            const QPointF dir(std::cos(a), std::sin(a));
            const QPointF c(50, kLampY[1]);
            p.drawLine(c + dir * 14.5, c + dir * 19.5);
        }
    }
    // Hoods over the lenses.
    p.setPen(pen(0xff101214, 2.2, Qt::FlatCap));
    // drawArc takes sixteenths of a degree: from 20 to 160 degrees is the upper arc, above each
    // lens.
    p.setBrush(Qt::NoBrush);
    for (double y : kLampY) {
        p.drawArc(QRectF(50 - 13.5, y - 13.5, 27, 27), 20 * 16, 140 * 16);
    }
}

// ---- Scenes (320 x 240) ----

void junctionPedestrian(QPainter& p) {
    // Pavement and asphalt bands cross to form a junction; the crossings, lines and road users are
    // painted over them.
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(0, 70, 320, 100), QColor::fromRgba(kPavement));
    p.fillRect(QRectF(105, 0, 110, 240), QColor::fromRgba(kPavement));
    p.fillRect(QRectF(0, 78, 320, 84), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(113, 0, 94, 240), QColor::fromRgba(kAsphalt));
    // Crossings on the near and far arms.
    for (double x = 117; x < 203; x += 14) {
        // Seven stripes from x 117 to 201 on the near arm (y 166) and on the far arm (y 48).
        p.fillRect(QRectF(x, 166, 8, 26), QColor::fromRgba(kWhite));
        p.fillRect(QRectF(x, 48, 8, 26), QColor::fromRgba(kWhite));
    }
    p.fillRect(QRectF(159, 0, 3, 44), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(159, 196, 3, 44), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(162, 196, 45, 4), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(0, 119, 105, 3), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(215, 119, 105, 3), QColor::fromRgba(kMarkYellow));
    personTop(p, {178, 178}, 0xffd0452f);
    personTop(p, {140, 182}, 0xff3f7fbf);
    // Our car means to turn right across the crossing the pedestrians are on.
    QPainterPath turn;
    // The turn arrow's colour has alpha b0, so it is drawn partly transparent over the road.
    turn.moveTo(184, 196);
    turn.cubicTo(184, 150, 196, 141, 236, 141);
    drawArrow(p, turn, 0xb0ffffff, 4, 10, 14);
    carTop(p, {184, 222}, 0, kCarBlue);
    carTop(p, {60, 141}, 90, kCarWhite);
}

// A two-lane road with a broken yellow centre line; the dashed curve shows the car behind the
// truck pulling out into the oncoming lane.
void overtakingTruck(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(90, 0, 140, 240), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(95, 0, 3, 240), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(222, 0, 3, 240), QColor::fromRgba(kWhite));
    dashedLine(p, 160, 0, 240, kMarkYellow, 3);
    truckTop(p, {192, 112}, 0, kCarRed);
    carTop(p, {192, 208}, 0, kCarBlue);
    carTop(p, {126, 28}, 180, kCarWhite);
    QPainterPath intent;
    intent.moveTo(186, 182);
    intent.cubicTo(170, 160, 132, 170, 132, 130);
    p.setPen(QPen(QColor(255, 255, 255, 140), 3, Qt::DashLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(intent);
    // Trees along both verges, their positions alternating with i.
    for (int i = 0; i < 6; ++i) {
        fillDisc(p, {40.0 + 12 * (i % 2), 30.0 + 38 * i}, 14, 0xff4b8a3a);
        fillDisc(p, {272.0 - 10 * (i % 2), 40.0 + 40 * i}, 13, 0xff4b8a3a);
    }
}

// A road seen from the driver's seat, vanishing at (160, horizon).
void perspectiveRoad(QPainter& p, double horizon, QRgb asphalt, QRgb marks) {
    // A trapezoid 20 pixels wide at the horizon and as wide as the picture at the bottom.
    const QPolygonF road{{150, horizon}, {170, horizon}, {320, 240}, {0, 240}};
    fillPolygon(p, road, asphalt);
    for (int i = 0; i < 6; ++i) {
        // Each dash lies a factor of 0.62 closer to the horizon than the one before and is 0.78 of
        // that distance long. With the horizon at 104, the first dash runs from y 240 up to about
        // 210, the second from about 188 up to 170.
        const double t0 = std::pow(0.62, i);
        const double t1 = t0 * 0.78;
        const auto at = [&](double t, double half) {
            // half is the dash's half-width at the bottom; multiplied by t, the dash narrows
            // toward the horizon like the road.
            return QPointF(160 + half * t, horizon + (240 - horizon) * t);
        };
        fillPolygon(p, {at(t0, -3), at(t1, -2.4), at(t1, 2.4), at(t0, 3)}, marks);
    }
    p.setPen(pen(marks, 2));
    // The edge lines run from just inside the horizon corners to the bottom.
    p.drawLine(QPointF(152, horizon), QPointF(12, 240));
    p.drawLine(QPointF(168, horizon), QPointF(308, 240));
}

// Two red glows, spread to the left and right of centre, fading to transparent at radius.
void tailLights(QPainter& p, QPointF centre, double spread, double radius, int alpha) {
    for (double dx : {-spread, spread}) {
        QRadialGradient g(centre + QPointF(dx, 0), radius);
        g.setColorAt(0, QColor(255, 40, 30, alpha));
        g.setColorAt(1, QColor(255, 40, 30, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(centre + QPointF(dx, 0), radius, radius);
    }
}

// Lights, then mist over everything, then the lights again larger and weaker, so they glow through
// the mist.
void fog(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor(0xb9, 0xbd, 0xc0));
    p.fillRect(QRectF(0, 104, 320, 136), QColor(0x8a, 0x94, 0x88));
    perspectiveRoad(p, 104, kAsphalt, kWhite);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x70, 0x74, 0x78));
    p.drawRoundedRect(QRectF(144, 118, 32, 20), 4, 4);
    tailLights(p, {160, 132}, 12, 7, 220);
    // The mist is nearly opaque at the top (alpha 250) and thins toward the bottom (70), so the
    // far road fades out.
    QLinearGradient mist(0, 60, 0, 240);
    mist.setColorAt(0.0, QColor(225, 228, 230, 250));
    mist.setColorAt(0.35, QColor(225, 228, 230, 215));
    mist.setColorAt(1.0, QColor(225, 228, 230, 70));
    p.fillRect(QRectF(0, 0, 320, 240), mist);
    tailLights(p, {160, 132}, 12, 9, 150);
}

// Dark sky and ground, a dimmed road, a few stars, then two oncoming headlights.
void nightOncoming(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(0x05, 0x08, 0x18));
    sky.setColorAt(1, QColor(0x18, 0x1f, 0x3a));
    p.fillRect(QRectF(0, 0, 320, 240), sky);
    p.fillRect(QRectF(0, 100, 320, 140), QColor(0x0b, 0x0f, 0x12));
    perspectiveRoad(p, 100, kAsphaltDark, 0xff8a8a78);
    for (const QPointF& star :
         {QPointF(30, 20), QPointF(90, 44), QPointF(250, 18), QPointF(290, 60), QPointF(200, 35)}) {
        fillDisc(p, star, 0.9, 0xffd8dcff);
    }
    // Oncoming headlights and their glare.
    const QPointF left(128, 126);
    const QPointF right(146, 126);
    // Each light gets a 60-pixel glare that fades out; the two overlap and flood the middle of the
    // picture.
    for (const QPointF& c : {left, right}) {
        QRadialGradient glare(c, 60);
        glare.setColorAt(0, QColor(255, 255, 235, 235));
        glare.setColorAt(0.15, QColor(255, 250, 210, 150));
        glare.setColorAt(1, QColor(255, 250, 210, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glare);
        p.drawEllipse(c, 60, 60);
        fillDisc(p, c, 4, kWhite);
    }
}

// Sky, a hill, a concrete portal with an arched mouth, then the road leading into it.
void tunnelEntry(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor::fromRgba(kSkyDay));
    sky.setColorAt(1, QColor::fromRgba(kSkyLow));
    p.fillRect(QRectF(0, 0, 320, 240), sky);
    QPainterPath hill;
    hill.moveTo(0, 150);
    hill.cubicTo(40, 40, 120, 20, 170, 40);
    hill.cubicTo(230, 60, 280, 30, 320, 70);
    hill.lineTo(320, 240);
    hill.lineTo(0, 240);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4f, 0x86, 0x3f));
    p.drawPath(hill);
    p.fillRect(QRectF(86, 70, 148, 90), QColor(0xa8, 0xa6, 0xa0));
    QPainterPath mouth;
    mouth.moveTo(104, 160);
    mouth.lineTo(104, 118);
    // A sweep of -180 from 180 degrees runs clockwise over the top, from (104, 118) to (216, 118),
    // arching the mouth.
    mouth.arcTo(QRectF(104, 80, 112, 76), 180, -180);
    mouth.lineTo(216, 160);
    mouth.closeSubpath();
    QLinearGradient dark(0, 80, 0, 160);
    dark.setColorAt(0, QColor(0x10, 0x10, 0x10));
    dark.setColorAt(1, QColor(0x30, 0x2c, 0x22));
    p.setBrush(dark);
    p.drawPath(mouth);
    for (int i = 0; i < 4; ++i) {
        // Four small lamps inside the mouth, 12 pixels apart.
        fillDisc(p, {160.0 - 18 + 12 * i, 100}, 1.8, 0xffffcf70);
    }
    fillPolygon(p, {{118, 160}, {202, 160}, {320, 240}, {0, 240}}, kAsphalt);
    p.setPen(pen(kWhite, 2));
    p.drawLine(QPointF(122, 160), QPointF(20, 240));
    p.drawLine(QPointF(198, 160), QPointF(300, 240));
    // The yellow dashes grow thicker and longer toward the bottom, so they seem closer.
    for (int i = 0; i < 4; ++i) {
        const double y0 = 164 + 20 * i;
        p.setPen(pen(kMarkYellow, 1.5 + i));
        p.drawLine(QPointF(160, y0), QPointF(160, y0 + 10 + 3 * i));
    }
    fillText(p, QStringLiteral("隧道"), QRectF(132, 72, 56, 12), kInk);
}

// A yellow bus at the kerb, its stop arm drawn with the stop sign, and children crossing in front
// of it.
void schoolBusStopped(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(248, 0, 34, 240), QColor::fromRgba(kPavement));
    p.fillRect(QRectF(60, 0, 188, 240), QColor::fromRgba(kAsphalt));
    dashedLine(p, 154, 0, 240, kMarkYellow, 3);
    // The bus stands at the kerb with its stop arm out.
    p.setPen(QPen(QColor::fromRgba(kBusYellow).darker(150), 1.5));
    // The darker shade outlines the bus body.
    p.setBrush(QColor::fromRgba(kBusYellow));
    p.drawRoundedRect(QRectF(196, 40, 40, 120), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kGlass));
    p.drawRect(QRectF(200, 46, 32, 9));
    p.save();
    // The grid centre (50, 50) is moved to (190, 70) and scaled by 0.16, so the 100-unit sign is
    // 16 pixels across.
    p.translate(190, 70);
    p.scale(0.16, 0.16);
    p.translate(-50, -50);
    stopSign(p);
    p.restore();
    fillText(p, QStringLiteral("校车"), QRectF(204, 92, 24, 40), kInk);
    for (int i = 0; i < 3; ++i) {
        // Three children step out from in front of the bus, 16 pixels apart.
        personTop(p, {176.0 - 16 * i, 26.0 + 6 * i}, i == 1 ? 0xff3f7fbf : 0xffe0563f);
    }
    personTop(p, {262, 50}, 0xffe0563f);
    carTop(p, {214, 214}, 0, kCarBlue);
    carTop(p, {106, 120}, 180, kCarWhite);
}

// A grey wet road with a puddle reflecting the sky, and a pedestrian with an umbrella beside it.
void rainPuddle(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor(0x8d, 0x96, 0x9f));
    p.fillRect(QRectF(0, 100, 320, 140), QColor(0x6d, 0x72, 0x6c));
    fillPolygon(p, {{170, 100}, {186, 100}, {320, 190}, {320, 240}, {306, 240}}, kPavement);
    perspectiveRoad(p, 100, 0xff43474c, 0xffd8d8d8);
    // The puddle reflects the sky.
    QRadialGradient water(QPointF(238, 196), 48);
    // A radial gradient, light in the middle and darker at the edge, fills the flattened puddle
    // ellipse.
    water.setColorAt(0, QColor(0xb8, 0xc4, 0xd0));
    water.setColorAt(1, QColor(0x70, 0x80, 0x90));
    p.setPen(Qt::NoPen);
    p.setBrush(water);
    p.drawEllipse(QPointF(238, 196), 48, 14);
    // A pedestrian under an umbrella on the pavement beside it.
    QPainterPath umbrella;
    umbrella.moveTo(264, 140);
    umbrella.arcTo(QRectF(264, 124, 40, 32), 180, -180);
    umbrella.closeSubpath();
    p.setBrush(QColor(0xc8, 0x2e, 0x3a));
    p.drawPath(umbrella);
    p.setPen(pen(kInk, 1.5));
    p.drawLine(QPointF(284, 124), QPointF(284, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x33, 0x3a, 0x55));
    p.drawRoundedRect(QRectF(277, 146, 14, 30), 4, 4);
    fillDisc(p, {284, 144}, 4.5, 0xffe6c2a0);
    p.setPen(QPen(QColor(230, 235, 245, 120), 1));
    // 140 streaks placed by modular arithmetic rather than chance, so each run draws the same
    // picture; i 5, for example, gives (155, 15).
    for (int i = 0; i < 140; ++i) {
        // x ranges up to 329, a little past the edge, so streaks that slant left also reach the
        // right side of the picture.
        const double x = (i * 97) % 330;
        const double y = (i * 53) % 250;
        p.drawLine(QPointF(x, y), QPointF(x - 4, y + 12));
    }
}

// Seen from above: a long dark body, a red rider, a white helmet and a handlebar across the front.
void motorcycleTop(QPainter& p, QPointF centre) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kInk));
    p.drawRoundedRect(QRectF(centre.x() - 3, centre.y() - 18, 6, 36), 3, 3);
    p.setBrush(QColor(0xc8, 0x2e, 0x3a));
    p.drawEllipse(centre + QPointF(0, 2), 6.5, 9);
    fillDisc(p, centre + QPointF(0, -1), 4.5, 0xfff2f2f2);
    p.setPen(pen(kInk, 2));
    p.drawLine(centre + QPointF(-8, -10), centre + QPointF(8, -10));
}

// A road whose solid white line at x 248 separates a lane along the right edge, marked with
// rotated text.
void motorcycleLane(QPainter& p) {
    p.fillRect(QRectF(0, 0, 320, 240), QColor::fromRgba(kGrass));
    p.fillRect(QRectF(34, 0, 262, 240), QColor::fromRgba(kAsphalt));
    p.fillRect(QRectF(38, 0, 3, 240), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(289, 0, 3, 240), QColor::fromRgba(kWhite));
    p.fillRect(QRectF(120, 0, 3, 240), QColor::fromRgba(kMarkYellow));
    p.fillRect(QRectF(126, 0, 3, 240), QColor::fromRgba(kMarkYellow));
    dashedLine(p, 192, 0, 240, kWhite, 3);
    p.fillRect(QRectF(248, 0, 4, 240), QColor::fromRgba(kWhite));
    p.save();
    // Rotated by -90 degrees around (270, 190), the text runs from bottom to top along the lane,
    // drawn at 85 per cent opacity.
    p.translate(270, 190);
    p.rotate(-90);
    p.setOpacity(0.85);
    fillText(p, QStringLiteral("非机动车"), QRectF(-34, -9, 68, 18), kWhite);
    p.restore();
    motorcycleTop(p, {270, 90});
    carTop(p, {222, 150}, 0, kCarBlue);
    carTop(p, {160, 60}, 0, kCarWhite);
    carTop(p, {80, 120}, 180, kCarRed);
}

// ---- Dashboard lamps (100 x 100 grid) ----

void lampPanel(QPainter& p, QRgb color) {
    // A dark background, a rounded bezel and a faint halo in the lamp's colour; each symbol is
    // drawn over this in the same colour.
    p.fillRect(QRectF(0, 0, 100, 100), QColor(0x2b, 0x2f, 0x35));
    QLinearGradient bezel(0, 0, 0, 100);
    bezel.setColorAt(0, QColor(0x24, 0x28, 0x2e));
    bezel.setColorAt(1, QColor::fromRgba(kPanel));
    p.setPen(QPen(QColor(0x44, 0x4a, 0x52), 1));
    p.setBrush(bezel);
    p.drawRoundedRect(QRectF(4, 4, 92, 92), 12, 12);
    QRadialGradient glow(kCentre, 42);
    QColor halo = QColor::fromRgba(color);
    halo.setAlpha(70);
    glow.setColorAt(0, halo);
    halo.setAlpha(0);
    glow.setColorAt(1, halo);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(kCentre, 42, 42);
}

void lampFuel(QPainter& p) {
    lampPanel(p, kLampAmber);
    QPainterPath pump;
    pump.addRoundedRect(QRectF(28, 28, 28, 46), 3, 3);
    pump.addRect(QRectF(33, 34, 18, 12));  // the window, cut out by odd-even fill
    // The window rectangle lies inside the pump body, so the odd-even rule leaves it unfilled.
    pump.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kLampAmber));
    p.drawPath(pump);
    // The foot of the pump, drawn solid.
    p.drawRect(QRectF(24, 74, 36, 6));
    QPainterPath hose;
    hose.moveTo(56, 44);
    hose.lineTo(63, 44);
    hose.quadTo(67, 44, 67, 49);
    hose.lineTo(67, 64);
    hose.quadTo(67, 70, 71, 70);
    hose.quadTo(75, 70, 75, 64);
    hose.lineTo(75, 34);
    hose.lineTo(69, 27);
    // The hose is stroked, not filled, so it stays a line of even width.
    strokePath(p, hose, kLampAmber, 4);
}

void lampSeatbelt(QPainter& p) {
    lampPanel(p, kLampRed);
    fillDisc(p, {46, 22}, 7.5, kLampRed);
    QPainterPath body;
    body.moveTo(44, 34);
    body.lineTo(40, 62);
    body.lineTo(64, 64);
    body.lineTo(68, 82);
    strokePath(p, body, kLampRed, 10);
    QPainterPath arm;
    arm.moveTo(44, 40);
    arm.lineTo(54, 52);
    arm.lineTo(64, 48);
    strokePath(p, arm, kLampRed, 5);
    // The belt crosses the chest with a gap around it so it reads as a strap.
    p.setPen(pen(kPanel, 7, Qt::FlatCap));
    // The wider stroke in the panel colour is drawn first; the narrower red stroke over it leaves
    // a dark gap on both sides.
    p.drawLine(QPointF(56, 30), QPointF(33, 66));
    p.setPen(pen(kLampRed, 3.5, Qt::FlatCap));
    p.drawLine(QPointF(56, 30), QPointF(33, 66));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kLampRed));
    p.drawRect(QRectF(30, 64, 8, 8));
}

void lampOilPressure(QPainter& p) {
    lampPanel(p, kLampRed);
    QPainterPath can;
    can.moveTo(24, 48);
    can.lineTo(60, 48);
    can.lineTo(70, 54);
    can.lineTo(86, 44);
    can.lineTo(88, 47);
    can.lineTo(66, 68);
    can.lineTo(24, 68);
    can.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kLampRed));
    p.drawPath(can);
    p.drawRect(QRectF(36, 41, 12, 7));
    p.drawRect(QRectF(32, 38, 20, 4));
    QPainterPath handle;
    handle.moveTo(24, 52);
    handle.lineTo(14, 48);
    handle.lineTo(14, 58);
    handle.lineTo(24, 64);
    strokePath(p, handle, kLampRed, 3.5);
    QPainterPath drop;
    drop.moveTo(86, 54);
    drop.cubicTo(82, 60, 82, 64, 86, 64);
    drop.cubicTo(90, 64, 90, 60, 86, 54);
    p.setPen(Qt::NoPen);
    p.drawPath(drop);
}

void lampBrake(QPainter& p) {
    lampPanel(p, kLampRed);
    p.setPen(pen(kLampRed, 5));
    p.setBrush(Qt::NoBrush);
    // A circle with two outer arcs, 130 to 230 and -50 to 50 degrees, like brackets on its left
    // and right sides.
    p.drawEllipse(kCentre, 20, 20);
    const QRectF outer(kCentre.x() - 30, kCentre.y() - 30, 60, 60);
    p.drawArc(outer, 130 * 16, 100 * 16);
    p.drawArc(outer, -50 * 16, 100 * 16);
    // The mark is fitted into a tall narrow box inside the circle.
    fillText(p, QStringLiteral("!"), QRectF(44, 37, 12, 26), kLampRed);
}

void lampEngine(QPainter& p) {
    lampPanel(p, kLampAmber);
    QPainterPath engine;
    engine.moveTo(26, 42);
    engine.lineTo(34, 42);
    engine.lineTo(34, 36);
    engine.lineTo(42, 36);
    engine.lineTo(42, 31);
    engine.lineTo(58, 31);
    engine.lineTo(58, 36);
    engine.lineTo(66, 36);
    engine.lineTo(70, 41);
    engine.lineTo(76, 41);
    engine.lineTo(76, 35);
    engine.lineTo(82, 35);
    engine.lineTo(82, 65);
    engine.lineTo(76, 65);
    engine.lineTo(76, 59);
    engine.lineTo(70, 59);
    engine.lineTo(62, 69);
    engine.lineTo(34, 69);
    engine.lineTo(34, 60);
    engine.lineTo(26, 60);
    engine.closeSubpath();
    // The closed outline is stroked only, leaving the inside dark.
    strokePath(p, engine, kLampAmber, 4.5);
    p.setPen(pen(kLampAmber, 4.5));
    p.drawLine(QPointF(18, 44), QPointF(18, 58));
    p.drawLine(QPointF(18, 51), QPointF(26, 51));
}

// A half-round lamp facing left and five level rays in front of it.
void lampHighBeam(QPainter& p) {
    lampPanel(p, kLampBlue);
    QPainterPath lamp;
    lamp.moveTo(54, 30);
    lamp.cubicTo(86, 30, 86, 70, 54, 70);
    lamp.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kLampBlue));
    p.drawPath(lamp);
    p.setPen(pen(kLampBlue, 4.5));
    for (int i = 0; i < 5; ++i) {
        const double y = 32 + 9 * i;
        p.drawLine(QPointF(20, y), QPointF(46, y));
    }
}

// Two nested triangles stroked, not filled.
void lampHazard(QPainter& p) {
    lampPanel(p, kLampRed);
    p.setPen(pen(kLampRed, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF{{50, 18}, {84, 78}, {16, 78}});
    p.setPen(pen(kLampRed, 4.5));
    p.drawPolygon(QPolygonF{{50, 40}, {66, 68}, {34, 68}});
}

// ---- Help page art ----

// The banner: a road running into the distance under a row of our own signs.
void helpBanner(QPainter& p) {
    // A diagonal gradient from corner to corner of the banner.
    QLinearGradient sky(0, 0, 720, 140);
    sky.setColorAt(0, QColor(0x0d, 0x47, 0x8f));
    sky.setColorAt(1, QColor(0x1f, 0x8a, 0xb8));
    p.fillRect(QRectF(0, 0, 720, 140), sky);
    QPainterPath road;
    road.moveTo(720, 140);
    road.lineTo(470, 140);
    road.cubicTo(560, 110, 600, 80, 700, 40);
    road.lineTo(720, 40);
    road.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2c, 0x31, 0x38, 220));
    p.drawPath(road);
    QPainterPath centre;
    centre.moveTo(600, 140);
    centre.cubicTo(640, 112, 660, 80, 710, 42);
    p.setPen(QPen(QColor::fromRgba(kMarkYellow), 3, Qt::DashLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(centre);
    // Scales a 100-grid sign to size pixels with its middle at y 70: size 64 puts the top at y 38
    // with a scale of 0.64.
    const auto placeSign = [&p](double x, double size, const std::function<void(QPainter&)>& draw) {
        p.save();
        p.translate(x, 70 - size / 2);
        p.scale(size / 100, size / 100);
        draw(p);
        p.restore();
    };
    placeSign(372, 64, [](QPainter& q) { speedLimit(q, 40); });
    placeSign(446, 64, [](QPainter& q) { children(q); });
    placeSign(520, 64, [](QPainter& q) { keepRight(q); });
    // The heading is fitted into the left part of the banner, clear of the signs.
    fillText(p, QStringLiteral("驾校学习考试系统 · 使用帮助"), QRectF(28, 34, 310, 40), kWhite);
    p.setOpacity(0.85);
    fillText(p, QStringLiteral("考试客户端　后台管理　考目编修"), QRectF(30, 86, 290, 18), kWhite,
             QFont::Normal);
}

// The numeric keypad with what each key does in the exam client's keypad
// mode; labels come from the sys_para key fields so they never drift.
void helpKeypad(QPainter& p) {
    namespace f = store::tables::field;
    // A light background; the keys are drawn over it.
    p.fillRect(QRectF(0, 0, 304, 376), QColor(0xf4, 0xf6, 0xf8));
    struct Key {
        int col, row, colSpan, rowSpan;
        QString legend;
        QString action;
    };
    // Built from data and size, so a string_view without a terminating zero is read correctly.
    const auto label = [](std::string_view s) { return QString::fromUtf8(s.data(), s.size()); };
    // Four columns and five rows; "+" and "Enter" span two rows, "0" spans two columns, and an
    // empty action marks an unused key.
    const std::vector<Key> keys{
        {0, 0, 1, 1, QStringLiteral("Num"), {}},
        {1, 0, 1, 1, QStringLiteral("/"), label(f::kKeyHandIn)},
        {2, 0, 1, 1, QStringLiteral("*"), label(f::kKeyHelp)},
        {3, 0, 1, 1, QStringLiteral("−"), label(f::kKeySkip)},
        {0, 1, 1, 1, QStringLiteral("7"), {}},
        {1, 1, 1, 1, QStringLiteral("8"), {}},
        {2, 1, 1, 1, QStringLiteral("9"), {}},
        {3, 1, 1, 2, QStringLiteral("+"), label(f::kKeyPrevious)},
        {0, 2, 1, 1, QStringLiteral("4"), QStringLiteral("D")},
        {1, 2, 1, 1, QStringLiteral("5"), label(f::kKeyStart)},
        {2, 2, 1, 1, QStringLiteral("6"), label(f::kKeyEnd)},
        {0, 3, 1, 1, QStringLiteral("1"), QStringLiteral("A")},
        {1, 3, 1, 1, QStringLiteral("2"), QStringLiteral("B")},
        {2, 3, 1, 1, QStringLiteral("3"), QStringLiteral("C")},
        {3, 3, 1, 2, QStringLiteral("Enter"), label(f::kKeyNext)},
        {0, 4, 2, 1, QStringLiteral("0"), {}},
        {2, 4, 1, 1, QStringLiteral("."), {}},
    };
    // 12 + 4 x 64 + 3 x 8 + 12 gives 304, and 12 + 5 x 64 + 4 x 8 + 12 gives 376: the keypad
    // canvas size exactly.
    constexpr double kKey = 64;
    constexpr double kGap = 8;
    constexpr double kMargin = 12;
    for (const Key& key : keys) {
        // Example: Enter at column 3, row 3, spanning two rows, gets x 228, y 228, width 64 and
        // height 2 x 64 + 8 = 136.
        const QRectF r(kMargin + key.col * (kKey + kGap), kMargin + key.row * (kKey + kGap),
                       key.colSpan * kKey + (key.colSpan - 1) * kGap,
                       key.rowSpan * kKey + (key.rowSpan - 1) * kGap);
        // Used keys are outlined in blue and filled light blue; the others stay grey.
        const bool used = !key.action.isEmpty();
        p.setPen(QPen(used ? QColor(0x1f, 0x6f, 0xc4) : QColor(0xb0, 0xb6, 0xbd), 1.5));
        p.setBrush(used ? QColor(0xdd, 0xec, 0xfb) : QColor(0xe6, 0xe8, 0xeb));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 8, 8);
        const QRectF legendBox(r.left(), r.top() + 6, r.width(), 24);
        // Only legends longer than three characters, here "Enter", drop to 14 pixels; "Num" keeps
        // 20.
        drawLabel(p, key.legend, legendBox, key.legend.size() > 3 ? 14 : 20,
                  used ? 0xff0d3c70 : 0xff7a828c);
        if (used) {
            const QRectF actionBox(r.left(), r.bottom() - 28, r.width(), 22);
            // Single-letter actions (A to D) are larger than the longer action texts.
            drawLabel(p, key.action, actionBox, key.action.size() == 1 ? 18 : 14, 0xffc0392b);
        }
    }
}

// ---- The catalogue ----

struct Picture {
    QString id;
    Canvas canvas;
    // Draws on a painter already scaled to the canvas's grid.
    std::function<void(QPainter&)> draw;
};

// Built once, on the first call, and never changed afterwards; its order is the order pictureIds
// reports.
const std::vector<Picture>& catalogue() {
    static const std::vector<Picture> pictures = [] {
        std::vector<Picture> list;
        const auto add = [&list](const char* id, Canvas canvas,
                                 std::function<void(QPainter&)> draw) {
            // The id is converted from Latin-1, so ids are plain ASCII names.
            list.push_back({QString::fromLatin1(id), canvas, std::move(draw)});
        };
        // One sign per speed, e.g. "speed-limit-40", each lambda capturing its own value.
        for (int kmh : {30, 40, 60, 80}) {
            list.push_back({QStringLiteral("speed-limit-%1").arg(kmh), Canvas::Sign,
                            [kmh](QPainter& p) { speedLimit(p, kmh); }});
        }
        add("min-speed-50", Canvas::Sign, [](QPainter& p) { minimumSpeed(p, 50); });
        add("stop", Canvas::Sign, stopSign);
        add("yield", Canvas::Sign, yieldSign);
        add("no-entry", Canvas::Sign, noEntry);
        add("no-parking", Canvas::Sign, noParking);
        add("no-overtaking", Canvas::Sign, noOvertaking);
        add("no-left-turn", Canvas::Sign, noLeftTurn);
        add("no-u-turn", Canvas::Sign, noUTurn);
        add("no-horn", Canvas::Sign, noHorn);
        add("keep-right", Canvas::Sign, keepRight);
        add("straight-or-right", Canvas::Sign, straightOrRight);
        add("roundabout", Canvas::Sign, roundabout);
        add("pedestrian-crossing", Canvas::Sign, pedestrianCrossing);
        add("warn-children", Canvas::Sign, children);
        add("warn-curve-left", Canvas::Sign, curveLeft);
        add("warn-curve-right", Canvas::Sign, curveRight);
        add("warn-slippery", Canvas::Sign, slippery);
        add("warn-road-works", Canvas::Sign, roadWorks);
        add("warn-falling-rocks", Canvas::Sign, fallingRocks);
        add("warn-steep-descent", Canvas::Sign, steepDescent);
        add("warn-narrow-road", Canvas::Sign, narrowRoad);
        add("marking-double-yellow", Canvas::Road, markingDoubleYellow);
        add("marking-dashed-white", Canvas::Road, markingDashedWhite);
        add("marking-zebra", Canvas::Road, markingZebra);
        add("marking-stop-line", Canvas::Road, markingStopLine);
        add("marking-guide-arrows", Canvas::Road, markingGuideArrows);
        add("marking-no-stopping-grid", Canvas::Road, markingNoStoppingGrid);
        add("light-red", Canvas::Sign, [](QPainter& p) { trafficLight(p, Lit::Red); });
        add("light-yellow", Canvas::Sign, [](QPainter& p) { trafficLight(p, Lit::Yellow); });
        add("light-green", Canvas::Sign, [](QPainter& p) { trafficLight(p, Lit::Green); });
        add("light-green-left-arrow", Canvas::Sign,
            [](QPainter& p) { trafficLight(p, Lit::GreenLeftArrow); });
        add("light-flashing-yellow", Canvas::Sign,
            [](QPainter& p) { trafficLight(p, Lit::FlashingYellow); });
        add("scene-junction-pedestrian", Canvas::Scene, junctionPedestrian);
        add("scene-overtaking-truck", Canvas::Scene, overtakingTruck);
        add("scene-fog", Canvas::Scene, fog);
        add("scene-night-oncoming", Canvas::Scene, nightOncoming);
        add("scene-tunnel-entry", Canvas::Scene, tunnelEntry);
        add("scene-school-bus-stopped", Canvas::Scene, schoolBusStopped);
        add("scene-rain-puddle", Canvas::Scene, rainPuddle);
        add("scene-motorcycle-lane", Canvas::Scene, motorcycleLane);
        add("lamp-fuel", Canvas::Sign, lampFuel);
        add("lamp-seatbelt", Canvas::Sign, lampSeatbelt);
        add("lamp-oil-pressure", Canvas::Sign, lampOilPressure);
        add("lamp-brake", Canvas::Sign, lampBrake);
        add("lamp-engine", Canvas::Sign, lampEngine);
        add("lamp-high-beam", Canvas::Sign, lampHighBeam);
        add("lamp-hazard", Canvas::Sign, lampHazard);
        add("help-banner", Canvas::Banner, helpBanner);
        add("help-keypad", Canvas::Keypad, helpKeypad);
        return list;
    }();
    return pictures;
}

// A linear search by id; the pointer refers into the static catalogue and stays valid for the
// program's lifetime; if an id occurred twice, the first would win.
const Picture* findPicture(const QString& id) {
    const auto& list = catalogue();
    const auto it =
        std::find_if(list.begin(), list.end(), [&id](const Picture& p) { return p.id == id; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

// Copied once from the catalogue, in the same order.
const std::vector<QString>& pictureIds() {
    static const std::vector<QString> ids = [] {
        std::vector<QString> list;
        for (const Picture& p : catalogue()) {
            list.push_back(p.id);
        }
        return list;
    }();
    return ids;
}

bool isPictureId(const QString& id) {
    return findPicture(id) != nullptr;
}

// Nullopt for an unknown id; otherwise always an image, since drawing itself cannot fail.
std::optional<QImage> renderPicture(const QString& id) {
    const Picture* picture = findPicture(id);
    if (picture == nullptr) {
        return std::nullopt;
    }
    const CanvasInfo info = canvasInfo(picture->canvas);
    // A premultiplied format, which QPainter draws into fastest; it is converted to an opaque
    // format at the end.
    QImage image(info.size, QImage::Format_ARGB32_Premultiplied);
    // White first, so anything the drawing leaves uncovered comes out white.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // Grid units become pixels: on a sign canvas, 100 units become 240 pixels.
    painter.scale(info.gridScale, info.gridScale);
    picture->draw(painter);
    // The painter must finish before the image is converted.
    painter.end();
    // Banks store opaque pictures; JPEG has no alpha and PNG gets smaller.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QByteArray> drawPicture(const QString& id) {
    // The picture is looked up here and again inside renderPicture; both fail together for an
    // unknown id.
    const Picture* picture = findPicture(id);
    const std::optional<QImage> image = renderPicture(id);
    if (picture == nullptr || !image) {
        return std::nullopt;
    }
    const CanvasInfo info = canvasInfo(picture->canvas);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only JPEG gets the quality setting; PNG keeps the default.
    const bool jpeg = std::string_view(info.format) == kJpeg;
    // Encoding failure is reported as nullopt, the same as an unknown id.
    if (!image->save(&buffer, info.format, jpeg ? kJpegQuality : -1)) {
        return std::nullopt;
    }
    return bytes;
}

// Empty for an unknown id; helppage compares this with the suffix named in a page's src.
QString pictureSuffix(const QString& id) {
    const Picture* picture = findPicture(id);
    return picture == nullptr ? QString() : QString::fromLatin1(canvasInfo(picture->canvas).suffix);
}

// Empty for an unknown id; otherwise the canvas's MIME type, matching the format drawPicture
// encodes.
QString pictureMimeType(const QString& id) {
    const Picture* picture = findPicture(id);
    return picture == nullptr ? QString()
                              : QString::fromLatin1(canvasInfo(picture->canvas).mimeType);
}

}  // namespace tools
