/*
 * Builds the prize machine from a body sprite with hats, roses and a random set of balls as its
 * children, and animates it. At rest two endless loops switch the hat and rose pictures. A play
 * stops the loops, swings the body and rattles each ball; when the swing ends the loops start
 * again and the owner's callback is called. That callback comes even when there is no body, so the
 * owner is not left waiting. The body has to be built first, because the other parts hang on it
 * and are found through it by tag.
 */
#include "game/dressgacha/GachaMachine.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMRandom.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

namespace {

int drawInt(int min, int max)
{
    // Without a random source the lowest value is used, so the machine still gets a valid row and
    // ball count.
    MMRandom* r = InitScene::randomSource();
    return r ? r->randomIntAtOnce(min, max) : min;
}

float drawFloat(float min, float max)
{
    MMRandom* r = InitScene::randomSource();
    // The fallback of 0 leaves the balls in place during a rattle.
    return r ? r->randomFloatAtOnce(min, max) : 0.0f;
}

template <size_t N> std::vector<int> toVector(const std::array<int, N>& a)
{
    return std::vector<int>(a.begin(), a.end());
}

// Shows the one node of tags that has tag `shown` and hides the others.
void showOnly(Node* parent, std::initializer_list<int> tags, int shown)
{
    if (!parent) return;
    // A tag that is not in the list, such as the -1 from replaceHat, hides all of them.
    for (int tag : tags)
        if (Node* n = parent->getChildByTag(tag)) n->setVisible(tag == shown);
}

} // namespace

GachaMachine::GachaMachine() = default;
GachaMachine::~GachaMachine() = default;

bool GachaMachine::init()
{
    if (!MMBaseLayer::init()) return false;
    initBody();
    InitBall();
    startHatAnimation();
    startDecoAnimation();
    return true;
}

Node* GachaMachine::getBody() const
{
    return getChildByTag(TAG_BODY);
}

void GachaMachine::initBody()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto body =
        MMUI::createSprite("gacha_body01.png", Vec2(vs.width / 2, vs.height / 2 + BODY_Y), Vec2(0.5f, 0));
    if (!body) return;
    addChild(body, Z_BODY, TAG_BODY);
    struct Part {
        const char* name;
        int tag, z;
        bool visible;
    };
    // These visible flags hold only until init starts the loops, which begin by showing hat 1 and
    // rose 1 alone.
    const Part parts[] = {
        {"gacha_hat01.png", TAG_HAT_1, Z_HAT, true},     {"gacha_hat02.png", TAG_HAT_2, Z_HAT, true},
        {"gacha_rose01.png", TAG_ROSE_1, Z_ROSE, true},  {"gacha_rose02.png", TAG_ROSE_2, Z_ROSE, true},
        {"gacha_rose03.png", TAG_ROSE_3, Z_ROSE, false},
    };
    for (const Part& p : parts) {
        // As children of the body the parts turn with it when it shakes.
        auto sprite = MMUI::createSprite(p.name, Vec2(0, 0), Vec2(0, 0));
        if (!sprite) continue;
        sprite->setVisible(p.visible);
        body->addChild(sprite, p.z, p.tag);
    }
}

std::vector<int> GachaMachine::getBallTypeArray(int n)
{
    // The mixed orders are fixed lists: a shuffle by a standard library would
    // give other colours with another library.
    switch (n) {
    // A count outside 7 to 10 gives an empty list, and InitBall then places no balls.
    case 7: return toVector(BALLS_7);
    case 8: return toVector(BALLS_8);
    case 9: return toVector(BALLS_9);
    case 10: return toVector(BALLS_10);
    default: return {};
    }
}

void GachaMachine::InitBall()
{
    Node* body = getBody();
    // The three draws come in this order from the shared engine.
    const int row = drawInt(BALL_ROW_MIN, BALL_ROW_MAX);
    ballCount = drawInt(BALL_COUNT_MIN, BALL_COUNT_MAX);
    const std::vector<int> colours = getBallTypeArray(ballCount);
    const std::vector<Vec2> points = ParamLoader::getGachaBallParam(row);
    for (int i = 0; i < ballCount; ++i) {
        // Drawn before the check below, so a skipped ball still uses up its number and the later
        // draws keep their place: 8 balls always take 10 draws, two for the layout and count and
        // one for each ball. A layout with fewer than BALL_COUNT_MAX points is refused as a whole,
        // even when this machine has fewer balls.
        const int z = drawInt(Z_BALL_MIN, Z_BALL_MAX);
        // A layout row that is missing (or short) has no place for the ball.
        if (!body || static_cast<size_t>(i) >= colours.size() || static_cast<size_t>(i) >= points.size() ||
            points.size() < static_cast<size_t>(BALL_COUNT_MAX))
            continue;
        auto ball =
            MMUI::createSprite(TextFormat::fill("gacha_tama_%02d.png", colours[static_cast<size_t>(i)]),
                               points[static_cast<size_t>(i)], Vec2(0.5f, 0.5f));
        if (ball) body->addChild(ball, z, TAG_BALL_BASE + i);
    }
}

void GachaMachine::startGacha()
{
    // The loops run on the hat and rose sprites, so stopping the body's actions in
    // startMachineShake would not reach them.
    stopHatAnimation();
    stopDecoAnimation();
    startMachineShake();
    for (int i = 0; i < ballCount; ++i)
        startBallAnime(i);
}

void GachaMachine::startMachineShake()
{
    Node* body = getBody();
    if (!body) {
        // Without a body there is nothing to watch: report the end at once.
        endMachineShake();
        return;
    }
    // Also drops a shake still under way together with its end report, so a restarted shake
    // reports once.
    body->stopAllActions();
    FiniteTimeActionList steps;
    // The angles are absolute: first to +SHAKE_ANGLE, then to minus and plus in turn starting with
    // minus, and at last back to 0. The whole lasts SHAKE_FIRST + SHAKE_SWINGS * SHAKE_SWING +
    // SHAKE_LAST, and then the end is reported.
    steps.push_back(RotateTo::create(SHAKE_FIRST, SHAKE_ANGLE));
    for (int k = 0; k < SHAKE_SWINGS; ++k)
        steps.push_back(RotateTo::create(SHAKE_SWING, k % 2 == 0 ? -SHAKE_ANGLE : SHAKE_ANGLE));
    steps.push_back(RotateTo::create(SHAKE_LAST, 0.0f));
    steps.push_back(CallFunc::create([this] { endMachineShake(); }));
    body->runAction(Sequence::createWithList(steps));
}

void GachaMachine::endMachineShake()
{
    // The loops start again first: the callback may build the result popup.
    startHatAnimation();
    startDecoAnimation();
    if (endCallback) endCallback();
}

void GachaMachine::startBallAnime(int i)
{
    Node* body = getBody();
    Node* ball = body ? body->getChildByTag(TAG_BALL_BASE + i) : nullptr;
    if (!ball) return;
    // Call this while the ball is at rest, since its present position is taken as the place it
    // returns to. The offset is drawn once, so the ball moves along one line for all RATTLE_TIMES
    // rounds and finishes at home.
    const Vec2 home = ball->getPosition();
    const float dx = drawFloat(-RATTLE_X, RATTLE_X);
    const float dy = drawFloat(-RATTLE_Y, RATTLE_Y);
    ball->runAction(
        Repeat::create(Sequence::create(MoveTo::create(RATTLE_STEP, Vec2(home.x + dx, home.y + dy)),
                                        MoveTo::create(RATTLE_STEP, home)),
                       RATTLE_TIMES));
}

void GachaMachine::startBallAnimeAll()
{
    for (int i = 0; i < ballCount; ++i)
        startBallAnime(i);
}

void GachaMachine::replaceHat(int n)
{
    // Any number other than 1 or 2 hides both hats.
    showOnly(getBody(), {TAG_HAT_1, TAG_HAT_2}, n == 1 ? TAG_HAT_1 : n == 2 ? TAG_HAT_2 : -1);
}

void GachaMachine::replaceDeco(int n)
{
    // Counts on the three rose tags being consecutive: n = 1 gives TAG_ROSE_1 and n = 3 the tag
    // two above it.
    showOnly(getBody(), {TAG_ROSE_1, TAG_ROSE_2, TAG_ROSE_3}, TAG_ROSE_1 - 1 + n);
}

void GachaMachine::startHatAnimation()
{
    Node* body = getBody();
    Node* hat = body ? body->getChildByTag(TAG_HAT_1) : nullptr;
    if (!hat) return;
    // This runs at init and again after each shake; without the stop, a second loop would switch
    // the hats against the first.
    hat->stopAllActions();
    replaceHat(1);
    auto step = [this](int n) { return CallFunc::create([this, n] { replaceHat(n); }); };
    // The loop lives on hat 1 and goes on while that hat is hidden. A round shows hats 1, 2, 1, 2
    // and ends by showing hat 1, so the next round joins without a jump.
    hat->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(HAT_WAIT_1), step(2), DelayTime::create(HAT_WAIT_2), step(1),
                         DelayTime::create(HAT_WAIT_3), step(2), DelayTime::create(HAT_WAIT_4), step(1))));
}

void GachaMachine::stopHatAnimation()
{
    Node* body = getBody();
    // Whichever hat is showing stays; startHatAnimation goes back to hat 1 later.
    if (Node* hat = body ? body->getChildByTag(TAG_HAT_1) : nullptr) hat->stopAllActions();
}

void GachaMachine::startDecoAnimation()
{
    Node* body = getBody();
    Node* rose = body ? body->getChildByTag(TAG_ROSE_1) : nullptr;
    if (!rose) return;
    rose->stopAllActions();
    replaceDeco(1);
    auto step = [this](int n) { return CallFunc::create([this, n] { replaceDeco(n); }); };
    // One round goes through the roses twice: rose 1 stays for ROSE_WAIT_FIRST, then 2, 3, 1, 2
    // and 3 stay for ROSE_WAIT_STEP each, and the last step brings back rose 1 for the next
    // round's first wait.
    rose->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(ROSE_WAIT_FIRST), step(2), DelayTime::create(ROSE_WAIT_STEP), step(3),
        DelayTime::create(ROSE_WAIT_STEP), step(1), DelayTime::create(ROSE_WAIT_STEP), step(2),
        DelayTime::create(ROSE_WAIT_STEP), step(3), DelayTime::create(ROSE_WAIT_STEP), step(1))));
}

void GachaMachine::stopDecoAnimation()
{
    Node* body = getBody();
    // Stopping rose 1 is enough to stop all three, since the loop runs on that sprite alone.
    if (Node* rose = body ? body->getChildByTag(TAG_ROSE_1) : nullptr) rose->stopAllActions();
}
