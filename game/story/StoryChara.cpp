/*
 * Keeps one figure as a body sprite with the face sprite as its child and loads a new picture only
 * when a name changes. setChara drives it for each line: it hides the figure or shows it, runs
 * setBody before setFace because the face needs a body to hang on, and stores the two names last
 * because both setters compare against the old ones.
 */
#include "game/story/StoryChara.h"

#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using engine::Vec2;

namespace {

// A dressed body name is prefix_pose_variant; the dress picture leaves the pose out.
constexpr size_t kDressedParts = 3;
constexpr int kPlainDress = 1;

int dressNow(int chara)
{
    InitScene* root = InitScene::sharedInstance();
    return root && root->gameDM ? root->gameDM->getDressNow(chara) : kPlainDress;
}

} // namespace

StoryChara::StoryChara() = default;
StoryChara::~StoryChara() = default;

bool StoryChara::init()
{
    if (!engine::Layer::init()) return false;
    setCascadeOpacityEnabled(true);
    return true;
}

// Only stores the slot. It has to come before the first setBody, because the position is read just
// once, when the body sprite is made.
bool StoryChara::init(PosType pos)
{
    posType = pos;
    return true;
}

std::vector<std::string> StoryChara::splitText(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // "a__b" gives "a", "" and "b"; for "a_" start reaches the end of the text after the first
    // part, so the loop stops without an empty part.
    while (start < text.size()) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

std::string StoryChara::getBodyImageName(const std::string& body)
{
    const std::vector<std::string> parts = splitText(body, '_');
    for (int i = 0; i < DRESS_CHARA_NUM && !parts.empty(); ++i) {
        if (parts[0] != DRESS_CHARAS[i]) continue;
        // The table counts from 0, the dress store from 1. With dress 3 and the parts name, pose
        // and variant, the picture is chara_story_body_name_variant_dress03.png.
        const int dress = dressNow(i + 1);
        // A name too short to carry a variant has no dress picture; the
        // plain one is better than a missing one.
        if (dress > kPlainDress && parts.size() >= kDressedParts)
            return TextFormat::fill("chara_story_body_%s_%s_dress%02d.png", parts[0], parts[2], dress);
        break;
    }
    return "chara_story_body_" + body + ".png";
}

Vec2 StoryChara::bodyPosition() const
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    float x = vs.width / 2;
    if (posType == POS_RIGHT) x += X_SIDE;
    if (posType == POS_LEFT) x -= X_SIDE;
    return Vec2(x, vs.height / 2 + Y_BODY + Y_STORY_CHARA_ADJUST);
}

void StoryChara::setChara(const std::string& body, const std::string& face, bool active)
{
    // An empty body cell is read as "0": no figure rather than a missing picture.
    if (body == BODY_NONE || body.empty()) {
        // The stored names stay as they are, so the same figure coming back on a later line needs
        // no new picture.
        setCharaVisible(false);
        return;
    }
    setCharaVisible(true);
    setBody(body, active);
    setFace(face, active);
    bodyName = body;
    faceName = face;
}

void StoryChara::setBody(const std::string& body, bool active)
{
    engine::Sprite* sprite = getBody();
    if (body != bodyName || !sprite) {
        const std::string picture = getBodyImageName(body);
        if (sprite) {
            MMUtil::replaceSprite(sprite, picture);
        } else if (auto made = MMUI::createSprite(picture, bodyPosition(), Vec2(0.5f, 0.5f))) {
            // Without this a fade would stop at the body and leave the face at full strength.
            made->setCascadeOpacityEnabled(true);
            addChild(made, Z_BODY, TAG_BODY);
            sprite = made.get();
        }
    }
    // Tinted on every call, since a figure can start or stop talking while its picture stays the
    // same.
    if (sprite) sprite->setColor(active ? COLOR_ACTIVE : COLOR_INACTIVE);
}

void StoryChara::setFace(const std::string& face, bool active)
{
    engine::Sprite* body = getBody();
    if (!body) return;
    engine::Sprite* sprite = getFace();
    // A body without a face cell is drawn bare, not with a missing picture.
    if (sprite) sprite->setVisible(!face.empty());
    if (face.empty()) return;
    if (face != faceName || !sprite) {
        const std::string picture = "chara_story_face_" + face + ".png";
        if (sprite) {
            MMUtil::replaceSprite(sprite, picture);
        } else if (auto made = MMUI::createSprite(picture, Vec2(0, 0), Vec2(0, 0))) {
            // Position and anchor are both zero, so face pictures are placed from the body's
            // origin and need no offset per character.
            body->addChild(made, Z_FACE, TAG_FACE);
            sprite = made.get();
        }
    }
    if (sprite) sprite->setColor(active ? COLOR_ACTIVE : COLOR_INACTIVE);
}

// Hiding the body hides its child, the face, too. Before the first body is made this does nothing.
void StoryChara::setCharaVisible(bool on)
{
    if (engine::Sprite* body = getBody()) body->setVisible(on);
}

engine::Sprite* StoryChara::getBody() const
{
    return dynamic_cast<engine::Sprite*>(getChildByTag(TAG_BODY));
}

engine::Sprite* StoryChara::getFace() const
{
    engine::Sprite* body = getBody();
    return body ? dynamic_cast<engine::Sprite*>(body->getChildByTag(TAG_FACE)) : nullptr;
}
