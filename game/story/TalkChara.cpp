/*
 * Shows a figure as a face sprite on top of a body sprite and swaps either picture by name.
 * setChara() sets the body first because the face is the body's child, and setFace() does nothing
 * without a body. bodyName and faceName hold the last names taken, so a repeated name is skipped
 * while its sprite exists.
 */
#include "game/story/TalkChara.h"

#include "engine/scene/Director.h"

#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using engine::Vec2;

TalkChara::TalkChara() = default;
TalkChara::~TalkChara() = default;

bool TalkChara::init()
{
    if (!engine::Layer::init()) return false;
    // Together with the same switch on the body, this lets an opacity set on the layer reach the
    // face.
    setCascadeOpacityEnabled(true);
    return true;
}

void TalkChara::setChara(const std::string& body, const std::string& face)
{
    setBody(body);
    setFace(face);
}

void TalkChara::setBody(const std::string& body)
{
    if (body == bodyName && getBody()) return;
    bodyName = body;
    const std::string picture = "chara_story_body_" + body + ".png";
    if (engine::Sprite* sprite = getBody()) {
        MMUtil::replaceSprite(sprite, picture);
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    const engine::Size vs = director->getVisibleSize();
    const engine::Size frame = director->getFrameSize();
    // A frame of 1080 by 2400 gives 0.45 and counts as tall, 1080 by 1920 gives 0.56 and does not.
    // The height test avoids a division by zero.
    const bool tall = frame.height > 0 && frame.width / frame.height < TALL_FRAME_RATIO;
    const Vec2 pos(vs.width / 2 + X_BODY, tall ? 0.0f : vs.height / 2 + Y_BODY);
    auto sprite = MMUI::createSprite(picture, pos, tall ? Vec2(0.5f, 0) : Vec2(0.5f, 0.5f));
    if (!sprite) return;
    sprite->setCascadeOpacityEnabled(true);
    addChild(sprite, Z_BODY, TAG_BODY);
}

void TalkChara::setFace(const std::string& face)
{
    engine::Sprite* body = getBody();
    if (!body || (face == faceName && getFace())) return;
    faceName = face;
    const std::string picture = "chara_story_face_" + face + ".png";
    if (engine::Sprite* sprite = getFace()) {
        MMUtil::replaceSprite(sprite, picture);
        return;
    }
    if (auto sprite = MMUI::createSprite(picture, Vec2(0, Y_FACE), Vec2(0, 0)))
        body->addChild(sprite, Z_FACE, TAG_FACE);
}

engine::Sprite* TalkChara::getBody() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_BODY));
}

engine::Sprite* TalkChara::getFace() const
{
    engine::Sprite* body = getBody();
    return body ? dynamic_cast<engine::Sprite*>(body->getChildByTag(TAG_FACE)) : nullptr;
}
