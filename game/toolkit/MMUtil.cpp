/*
 * Static helpers for screens that keep no state of their own; pictures, frames, screen sizes and
 * the time come from the engine's shared objects. Text goes to numbers through one stream reader,
 * and the money text is built unit by unit from an unsigned magnitude. Collision checks run from
 * cheap to costly: distance or bounding rectangles first, then edge against edge for rotated
 * shapes, or alpha against alpha on pictures drawn off screen. Angles are in degrees, clockwise
 * when positive with y pointing up. Nodes compared with each other must have positions in the same
 * parent coordinates.
 */
#include "game/toolkit/MMUtil.h"

#include "engine/render/DrawList.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

#include "game/frame/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>

using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Reads the leading number only and ignores what follows, so "12abc" gives 12 and "1,234" gives 1.
// Leading spaces are skipped.
template <class T> T readNumber(const std::string& s)
{
    T value{};
    std::istringstream in(s);
    // A new stream takes the process's global locale, so this must come before the read, or
    // grouping and decimal signs would follow that locale.
    in.imbue(std::locale::classic());
    in >> value;
    // A failed read leaves 0; an out-of-range one the nearest limit.
    return value;
}

// The magnitude of a signed value, also for the type's minimum.
template <class T> unsigned long long magnitudeOf(T n)
{
    // The subtraction is done unsigned because negating the type's minimum would overflow. It
    // wraps to the right magnitude, 2^63 for the smallest 64-bit value.
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

// The node's corners after its own transform, rotation included, in its
// parent's coordinates.
std::array<Vec2, 4> cornersInParent(const engine::Node* s)
{
    const engine::Size cs = s->getContentSize();
    const engine::AffineTransform t = s->getNodeToParentTransform();
    return {t.apply(Vec2(0, 0)), t.apply(Vec2(cs.width, 0)), t.apply(Vec2(cs.width, cs.height)),
            t.apply(Vec2(0, cs.height))};
}

// The corners keep their order around the outline, which polygonsCross needs to form edges from
// neighbours.
std::array<Vec2, 4> rotatedCorners(const Rect& r, float deg, const Vec2& c)
{
    std::array<Vec2, 4> v = MMUtil::getVertexIntRect(r);
    for (auto& p : v)
        p = MMUtil::getRotationPoint(p, c, deg);
    return v;
}

// Tests the 16 pairs of edges and stops at the first pair that meets. Corners must be listed in
// order around each outline; (i + 1) % 4 closes it from the last corner back to the first.
bool polygonsCross(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (MMUtil::checkLineIntersect(a[i], a[(i + 1) % 4], b[j], b[(j + 1) % 4])) return true;
    return false;
}

// One sprite drawn alone into a transparent picture of `area` (parent
// coordinates), one pixel a point.
engine::Image drawSpriteAlone(engine::Sprite* s, const Rect& area, int w, int h)
{
    engine::SoftwareRenderer r(w, h, engine::Size(static_cast<float>(w), static_cast<float>(h)));
    r.clear({0, 0, 0, 0});
    engine::DrawList list;
    // The shift puts the area's lower left corner at the picture's origin, so the sprite's parent
    // coordinates turn directly into pixel positions.
    s->visit(list, engine::AffineTransform::translation(-area.origin.x, -area.origin.y));
    r.render(list);
    return r.takeImage();
}

} // namespace

// ------------------------------------------------------------------ pictures and bounds

void MMUtil::replaceSprite(engine::Sprite* s, const std::string& name)
{
    if (!s) return;
    // A loaded frame wins over a picture file of the same name.
    if (engine::SpriteFrameCache::getInstance().hasFrame(name)) {
        s->setSpriteFrame(name);
        return;
    }
    // Taken before the texture is swapped, because the rectangle set below must use the old size.
    const engine::Size keep = s->getContentSize();
    engine::RefPtr<engine::Texture> tex = engine::TextureCache::getInstance().addImage(name);
    // A failed load still leaves the sprite with a texture, shown at the kept size.
    if (!tex) tex = engine::Sprite::placeholderTexture();
    s->setTexture(tex);
    s->setTextureRect(Rect(0, 0, keep.width, keep.height));
}

// Rotation is left out. With position (100, 50), anchor (0.5, 0.5), size 40 x 20 and scale 2, w is
// 80 and h is 40, which puts the origin at (60, 30).
Rect MMUtil::getRectWithSprite(const engine::Node* s, float sx, float sy)
{
    if (!s) return {};
    const float w = s->getScaleX() * s->getContentSize().width * sx;
    const float h = s->getScaleY() * s->getContentSize().height * sy;
    const Vec2 pos = s->getPosition();
    const Vec2 anchor = s->getAnchorPoint();
    return {pos.x - w * anchor.x, pos.y - h * anchor.y, w, h};
}

// ------------------------------------------------------------------ numbers and texts

std::string MMUtil::convertCommaSeparatedNumber(int n, int groupDigitsCount)
{
    return TextFormat::groupDigits(n, groupDigitsCount);
}

std::string MMUtil::convertCommaSeparatedNumberLongLong(long long n, int groupDigitsCount)
{
    return TextFormat::groupDigits(n, groupDigitsCount);
}

int MMUtil::stoi(const std::string& s)
{
    return readNumber<int>(s);
}
long MMUtil::stol(const std::string& s)
{
    return readNumber<long>(s);
}
long long MMUtil::stoll(const std::string& s)
{
    return readNumber<long long>(s);
}
float MMUtil::stof(const std::string& s)
{
    return readNumber<float>(s);
}
double MMUtil::stod(const std::string& s)
{
    return readNumber<double>(s);
}

std::string MMUtil::replaceWordInString(std::string& s, const std::string& from, const std::string& to)
{
    if (from.empty()) return s;
    // Fixed before the loop, so it ends even when to contains from: "ab" with "a" replaced by "aa"
    // runs two rounds and gives "aaab". Since each search restarts at the beginning, a match
    // formed by an earlier replacement is found too: removing "ab" from "aabb" leaves nothing.
    const size_t rounds = s.size();
    for (size_t i = 0; i < rounds; ++i) {
        const size_t at = s.find(from);
        if (at == std::string::npos) break;
        s.replace(at, from.size(), to);
    }
    return s;
}

std::string MMUtil::replaceWordInString(std::string&& s, const std::string& from, const std::string& to)
{
    // Inside this body s is a named variable, so the call picks the in-place overload and not this
    // one again.
    return replaceWordInString(s, from, to);
}

std::string MMUtil::formatTime01(int seconds)
{
    const int t = std::max(0, seconds);
    char buf[32];
    // 3725 seconds gives 1:02:05.
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", t / 3600, (t % 3600) / 60, t % 60);
    return buf;
}

// Units with no count are skipped, so 100000005 gives "1億5". An amount exactly equal to a unit
// starts with the next smaller one: 10000 stays "10000" and 100000000 becomes "10000万", while
// 10001 gives "1万1".
std::string MMUtil::formatMoneyYenText(long long n, bool withYen)
{
    struct Unit {
        long long size;
        const char* name;
    };
    static constexpr Unit kUnits[] = {
        {10000000000000000LL, "京"}, {1000000000000LL, "兆"}, {100000000LL, "億"}, {10000LL, "万"}};
    std::string out;
    const bool negative = n < 0;
    unsigned long long rest = magnitudeOf(n);
    bool started = false;
    for (const Unit& u : kUnits) {
        const auto size = static_cast<unsigned long long>(u.size);
        // The largest unit written is the largest the amount exceeds strictly.
        if (!started && rest <= size) continue;
        // Once a larger unit has been written, an exact match counts as well: 100010000 gives
        // "1億1万".
        if (rest >= size) {
            out += std::to_string(rest / size) + u.name;
            rest %= size;
        }
        started = true;
    }
    // The empty test makes zero read as "0" instead of nothing.
    if (rest > 0 || out.empty()) out += std::to_string(rest);
    if (negative && out != "0") out = "-" + out;
    if (withYen) out += "円";
    return out;
}

// ------------------------------------------------------------------ time

double MMUtil::getNowTimeMicroSec()
{
    // The result is in seconds; only its fraction is cut down to whole microseconds.
    return std::floor(engine::Clock::instance().wallSeconds() * 1e6) / 1e6;
}

engine::LocalTime MMUtil::getNowTime()
{
    return engine::Clock::instance().localNow();
}

int64_t MMUtil::getNowTimeSec()
{
    return engine::Clock::instance().wallSecondsInt();
}

int MMUtil::getNowDateInt()
{
    const engine::LocalTime t = getNowTime();
    // Year 2024, month 3 and day 5 give 20240305, so comparing two results compares the dates.
    return t.year * 10000 + t.month * 100 + t.day;
}

// ------------------------------------------------------------------ screenshots

bool MMUtil::saveScreenShotRect(const std::string& name)
{
    const engine::Size frame = engine::Director::getInstance()->getFrameSize();
    engine::RenderTexture rt(static_cast<int>(std::lround(frame.width)),
                             static_cast<int>(std::lround(frame.height)));
    rt.capture();
    return rt.saveToFile(name, engine::RenderTexture::Format::JPEG);
}

// The name is not used. An empty image comes back when the capture fails, the visible size is not
// positive, or r covers no whole pixel of the picture.
engine::Image MMUtil::saveScreenShotRect(const std::string&, const Rect& r)
{
    const engine::Image full = engine::RenderTexture::captureRunningScene();
    if (full.empty()) return {};
    const engine::Size design = engine::Director::getInstance()->getVisibleSize();
    if (design.width <= 0 || design.height <= 0) return {};
    // Picture pixels per design unit: a capture 1280 wide over a design width of 640 gives 2.
    const float kx = static_cast<float>(full.width) / design.width;
    const float ky = static_cast<float>(full.height) / design.height;
    // Design y runs up, picture rows down.
    const int x0 = std::clamp(static_cast<int>(std::lround(r.getMinX() * kx)), 0, full.width);
    const int x1 = std::clamp(static_cast<int>(std::lround(r.getMaxX() * kx)), 0, full.width);
    // The top row comes from the rectangle's upper edge. With design height 960, picture height
    // 1920 and y from 100 to 300, the rows run from (960 - 300) * 2 = 1320 up to, but not
    // including, (960 - 100) * 2 = 1720.
    const int y0 =
        std::clamp(static_cast<int>(std::lround((design.height - r.getMaxY()) * ky)), 0, full.height);
    const int y1 =
        std::clamp(static_cast<int>(std::lround((design.height - r.getMinY()) * ky)), 0, full.height);
    // Clamping cuts a partly outside rectangle to the picture and collapses a fully outside one to
    // zero width or height, which ends here before an image is made.
    if (x1 <= x0 || y1 <= y0) return {};
    engine::Image part = engine::Image::filled(x1 - x0, y1 - y0, 0, 0, 0, 0);
    for (int y = y0; y < y1; ++y)
        std::copy_n(full.pixel(x0, y), static_cast<size_t>(x1 - x0) * 4, part.pixel(0, y - y0));
    return part;
}

// ------------------------------------------------------------------ geometry

float MMUtil::getAnglePoint(const Vec2& a, const Vec2& b)
{
    // The direction from b to a, negated to make clockwise positive: a straight above b gives -90.
    // Equal points give zero.
    return -std::atan2(a.y - b.y, a.x - b.x) * 180.0f / kPi;
}

float MMUtil::getDistancePoint(const Vec2& a, const Vec2& b)
{
    return a.distance(b);
}

Vec2 MMUtil::getRotationPoint(const Vec2& p, const Vec2& c, float deg)
{
    // The sign is turned so that positive degrees go clockwise: (1, 0) turned by 90 around (0, 0)
    // lands on (0, -1).
    const float r = -deg * kPi / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    const Vec2 d = p - c;
    return {c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs};
}

bool MMUtil::containsPointWithRotation(const Rect& r, const Vec2& p, const Vec2& c, float deg)
{
    if (deg == 0) return r.containsPoint(p);
    // Turning the point back by the same angle is equivalent to turning the rectangle, and lets
    // the upright test be used.
    return r.containsPoint(getRotationPoint(p, c, -deg));
}

// The point d beyond b on the line from a: (0, 0), (10, 0) and 5 give (15, 0). A d below 1 or
// equal points give a default Vec2.
Vec2 MMUtil::getDivideExternally(const Vec2& a, const Vec2& b, float d)
{
    if (d < 1) return {};
    const float len = a.distance(b);
    if (len == 0) return {};
    return b + (b - a) * (d / len);
}

Vec2 MMUtil::getPointBetweenTwoPoints(const Vec2& a, const Vec2& b, float step)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    if (ax == ay) return {};
    // The step is measured along the longer axis, not along the line itself: from (0, 0) to (10,
    // 5), a step of 4 gives (4, 2). A step that would reach b gives a default Vec2.
    if (ax > ay) {
        if (std::fabs(step) >= ax) return {};
        const float x = a.x + (dx > 0 ? step : -step);
        return {x, a.y + dy * (x - a.x) / dx};
    }
    if (std::fabs(step) >= ay) return {};
    const float y = a.y + (dy > 0 ? step : -step);
    return {a.x + dx * (y - a.y) / dy, y};
}

// Twice the signed area of the triangle a, b, p: positive when p lies left of the direction a to
// b. For (0, 0), (10, 0) and (5, 3) it is 30. The cast drops the fraction, so values between -1
// and 1 read as 0.
int MMUtil::judgeLineSide(const Vec2& a, const Vec2& b, const Vec2& p)
{
    return static_cast<int>(p.x * (a.y - b.y) + a.x * (b.y - p.y) + b.x * (p.y - a.y));
}

float MMUtil::getLineYFromX(float x, const Vec2& a, const Vec2& b)
{
    if (b.x == a.x) return a.y; // a vertical line has no single y
    // Not limited to the segment: an x outside a and b continues the line.
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

bool MMUtil::checkLineIntersect(const Vec2& a1, const Vec2& a2, const Vec2& b1, const Vec2& b2)
{
    // The bounding boxes must be tested first. Segments on one line make every cross product 0, so
    // (0,0)-(1,0) and (5,0)-(6,0) would pass the test below although they are apart.
    if (std::max(a1.x, a2.x) < std::min(b1.x, b2.x) || std::max(b1.x, b2.x) < std::min(a1.x, a2.x) ||
        std::max(a1.y, a2.y) < std::min(b1.y, b2.y) || std::max(b1.y, b2.y) < std::min(a1.y, a2.y))
        return false;
    auto cross = [](const Vec2& o, const Vec2& p, const Vec2& q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const float c1 = cross(a1, a2, b1) * cross(a1, a2, b2);
    const float c2 = cross(b1, b2, a1) * cross(b1, b2, a2);
    // Each segment's ends must lie on opposite sides of the other's line or on it, so touching
    // counts as meeting.
    return c1 <= 0 && c2 <= 0;
}

std::array<Vec2, 4> MMUtil::getVertexIntRect(const Rect& r)
{
    return {Vec2(r.getMinX(), r.getMinY()), Vec2(r.getMaxX(), r.getMinY()), Vec2(r.getMaxX(), r.getMaxY()),
            Vec2(r.getMinX(), r.getMaxY())};
}

std::array<Vec2, 4> MMUtil::getVertexIntSprite(const engine::Node* s)
{
    return getVertexIntRect(getRectWithSprite(s));
}

bool MMUtil::collidingWithRotation(const engine::Node* a, const engine::Node* b, float maxDistance)
{
    if (!a || !b) return false;
    // A maxDistance of 0 or less turns this early exit off. It measures between the nodes'
    // positions, which are their anchor points.
    if (maxDistance > 0 && a->getPosition().distance(b->getPosition()) > maxDistance) return false;
    if (a->getRotation() == 0 && b->getRotation() == 0)
        return getRectWithSprite(a).intersectsRect(getRectWithSprite(b));
    return polygonsCross(cornersInParent(a), cornersInParent(b));
}

// Each rectangle turns around its own centre point, which need not be its middle. The same two
// points serve the distance test.
bool MMUtil::collidingWithRotationRect(const Rect& a, float degA, const Vec2& centreA, const Rect& b,
                                       float degB, const Vec2& centreB, float maxDistance)
{
    if (maxDistance > 0 && centreA.distance(centreB) > maxDistance) return false;
    if (degA == 0 && degB == 0) return a.intersectsRect(b);
    return polygonsCross(rotatedCorners(a, degA, centreA), rotatedCorners(b, degB, centreB));
}

bool MMUtil::pointIsTransparent(engine::Sprite* s, const Vec2& p)
{
    // True when the sprite covers p with a visible pixel.
    if (!s) return false;
    const Rect area = getRectWithSprite(s);
    if (!area.containsPoint(p) || area.size.width < 1 || area.size.height < 1) return false;
    const int w = static_cast<int>(std::ceil(area.size.width));
    const int h = static_cast<int>(std::ceil(area.size.height));
    const engine::Image img = drawSpriteAlone(s, area, w, h);
    if (img.empty()) return false;
    // The clamps keep a point on the far edge inside the picture, where the offset equals w or h.
    const int px = std::clamp(static_cast<int>(p.x - area.origin.x), 0, w - 1);
    // Picture rows run down while y runs up: with h = 10, an offset of 0 reads row 9.
    const int py = std::clamp(h - 1 - static_cast<int>(p.y - area.origin.y), 0, h - 1);
    return img.pixel(px, py)[3] != 0;
}

bool MMUtil::collidingIsTransparent(engine::Sprite* a, engine::Sprite* b, bool pixelCheck)
{
    if (!a || !b) return false;
    const Rect ra = getRectWithSprite(a), rb = getRectWithSprite(b);
    if (!ra.intersectsRect(rb)) return false;
    // Without the pixel check the overlap of the bounds decides, and nothing is drawn.
    if (!pixelCheck) return true;
    // Each drawn alone over the union of both: a pixel both cover is a hit.
    const Rect both = ra.unionWith(rb);
    const int w = std::max(1, static_cast<int>(std::ceil(both.size.width)));
    const int h = std::max(1, static_cast<int>(std::ceil(both.size.height)));
    // Both pictures must use the same area and size, so that one (x, y) means the same place in
    // each.
    const engine::Image ia = drawSpriteAlone(a, both, w, h);
    const engine::Image ib = drawSpriteAlone(b, both, w, h);
    if (ia.empty() || ib.empty()) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (ia.pixel(x, y)[3] != 0 && ib.pixel(x, y)[3] != 0) return true;
    return false;
}

// ------------------------------------------------------------------ rounding

float MMUtil::round_d(float v, int digits)
{
    // digits counts decimals: 3.14159 with 2 gives 3.14, and -1 rounds to tens. Halves go away
    // from zero.
    const double k = std::pow(10.0, digits);
    return static_cast<float>(std::round(static_cast<double>(v) * k) / k);
}

// n is the place of the last digit kept, counted from the right: 1 is the units and changes
// nothing. 1250 with n = 3 has unit 100 and gives 1300.
int MMUtil::round_n(int v, int n)
{
    if (n <= 1) return v;
    long long unit = 1;
    // The limit stops unit at 10^10, well inside 64 bits. That is already large enough to make any
    // int round to 0.
    for (int i = 1; i < n && unit <= 1000000000LL; ++i)
        unit *= 10;
    const long long r = (static_cast<long long>(v) + unit / 2) / unit * unit;
    // Rounding up can leave the int range: 2147483647 with n = 2 becomes 2147483650 and is held at
    // the maximum.
    return static_cast<int>(
        std::clamp<long long>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ------------------------------------------------------------------ UTF-8

std::vector<std::string> MMUtil::separateString(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The first byte alone tells the length, so the text must be valid UTF-8: "a円" splits into
        // one piece of 1 byte and one of 3.
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A character cut off at the end of the text keeps the bytes that are there.
        out.push_back(s.substr(i, std::min(len, s.size() - i)));
        i += len;
    }
    return out;
}

// Counts characters as separateString splits them, not bytes: "a円" is 2.
int MMUtil::getStringLength(const std::string& s)
{
    return static_cast<int>(separateString(s).size());
}
