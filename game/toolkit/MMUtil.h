// Helpers the screens share: swapping a sprite's picture, a sprite's scaled
// bounds, comma-grouped numbers, "h:mm:ss" durations, text-to-number
// conversion with 0 as the failure value, in-place word replacement, the
// wall-clock time and the share screenshot. Below those sit geometry,
// rounding, date and text helpers kept for later screens.
//
// Numbers are always read and written in the classic locale, whatever locale
// the process runs in, so that saved game state reads back the same.
#pragma once

#include "engine/base/Clock.h"
#include "engine/base/Geometry.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class MMUtil {
public:
    // --- pictures and bounds
    // The frame of that name when one is loaded; otherwise the picture file,
    // shown at the sprite's current size (its texture rectangle keeps the old
    // width and height).
    static void replaceSprite(engine::Sprite* s, const std::string& name);
    // The node's rectangle scaled by its own scale and by (sx, sy) around its
    // anchor, in its parent's coordinates.
    static engine::Rect getRectWithSprite(const engine::Node* s, float sx = 1, float sy = 1);

    // --- numbers and texts
    // |n| in decimal with "," between groups of groupDigits digits from the
    // right, "-" in front when negative. A group size below 1 gives no commas.
    static std::string convertCommaSeparatedNumber(int n, int groupDigits = 3);
    static std::string convertCommaSeparatedNumberLongLong(long long n, int groupDigits = 3);
    // One value read as a stream reads it; 0 when no number can be read.
    static int stoi(const std::string& s);
    static long stol(const std::string& s);
    static long long stoll(const std::string& s);
    static float stof(const std::string& s);
    static double stod(const std::string& s);
    // Replaces occurrences of from in s, searching from the start each round,
    // for at most as many rounds as s had characters. s is changed in place
    // and the result is also returned. An empty from changes nothing.
    static std::string replaceWordInString(std::string& s, const std::string& from, const std::string& to);
    static std::string replaceWordInString(std::string&& s, const std::string& from, const std::string& to);
    // "%d:%02d:%02d" of hours (not wrapped), minutes and seconds; a negative
    // duration (a countdown already over) reads as 0:00:00.
    static std::string formatTime01(int seconds);
    // n in Japanese money units (京, 兆, 億, 万), "円" appended when withYen.
    static std::string formatMoneyYenText(long long n, bool withYen);

    // --- time (the engine clock)
    static double getNowTimeMicroSec();
    static engine::LocalTime getNowTime();
    static int64_t getNowTimeSec();
    static int getNowDateInt();

    // --- screenshots
    // Captures the running scene at the window size and saves it as a JPEG
    // under name in the writable directory; false when it could not be written.
    static bool saveScreenShotRect(const std::string& name);
    // The part r (design coordinates) of a capture of the running scene; no file.
    static engine::Image saveScreenShotRect(const std::string& name, const engine::Rect& r);

    // --- geometry
    static float getAnglePoint(const engine::Vec2& a, const engine::Vec2& b);
    static float getDistancePoint(const engine::Vec2& a, const engine::Vec2& b);
    static engine::Vec2 getRotationPoint(const engine::Vec2& p, const engine::Vec2& c, float deg);
    static bool containsPointWithRotation(const engine::Rect& r, const engine::Vec2& p, const engine::Vec2& c,
                                          float deg);
    static engine::Vec2 getDivideExternally(const engine::Vec2& a, const engine::Vec2& b, float d);
    static engine::Vec2 getPointBetweenTwoPoints(const engine::Vec2& a, const engine::Vec2& b, float step);
    static int judgeLineSide(const engine::Vec2& a, const engine::Vec2& b, const engine::Vec2& p);
    static float getLineYFromX(float x, const engine::Vec2& a, const engine::Vec2& b);
    static bool checkLineIntersect(const engine::Vec2& a1, const engine::Vec2& a2, const engine::Vec2& b1,
                                   const engine::Vec2& b2);
    static std::array<engine::Vec2, 4> getVertexIntRect(const engine::Rect& r);
    static std::array<engine::Vec2, 4> getVertexIntSprite(const engine::Node* s);
    static bool collidingWithRotation(const engine::Node* a, const engine::Node* b, float maxDistance);
    static bool collidingWithRotationRect(const engine::Rect& a, float degA, const engine::Vec2& centreA,
                                          const engine::Rect& b, float degB, const engine::Vec2& centreB,
                                          float maxDistance);
    // p in the sprite's parent's coordinates.
    static bool pointIsTransparent(engine::Sprite* s, const engine::Vec2& p);
    static bool collidingIsTransparent(engine::Sprite* a, engine::Sprite* b, bool pixelCheck);

    // --- rounding
    static float round_d(float v, int digits);
    static int round_n(int v, int n);

    // --- UTF-8
    static std::vector<std::string> separateString(const std::string& s);
    static int getStringLength(const std::string& s);
};
