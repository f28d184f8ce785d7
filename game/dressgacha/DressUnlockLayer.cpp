/*
 * Plays one padlock break after another for the outfits whose new flag is set, driven by timed
 * actions. Setup collects the outfit ids into a list, shows the first icon with its lock and
 * starts a delay. Each break then ends in a step that raises the shared index and either redraws
 * the icon and lock for the next id or clears the flags, saves and removes the layer. The icon and
 * the lock pieces are looked up by tag at each step, so a picture that could not be made does not
 * stop the chain.
 */
#include "game/dressgacha/DressUnlockLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"

using namespace engine;

namespace {

constexpr int kDressChara = 1;
// Ending-released outfits have unlock types above this.
constexpr int kLastPlainType = 1;

} // namespace

// Types 2 and up can count; type 1 and below never do. Row is the zero-based table index that the
// store's flags use, not the outfit id. Without a store nothing counts as new.
bool DressUnlockLayer::isReleasedNew(int unlockType, int row)
{
    const GameDM* dm = InitScene::store();
    return dm && unlockType > kLastPlainType && dm->isDressUnlockNew(kDressChara, row);
}

std::vector<int> DressUnlockLayer::releasedNewIds()
{
    std::vector<int> ids;
    const auto rows = ParamLoader::getDressParamAll();
    // Row 0 becomes id 1: the icon file names use ids, the store's flags use rows.
    for (size_t i = 0; i < rows.size(); ++i)
        if (isReleasedNew(rows[i].unlockType, static_cast<int>(i))) ids.push_back(static_cast<int>(i) + 1);
    return ids;
}

DressUnlockLayer::DressUnlockLayer() = default;
DressUnlockLayer::~DressUnlockLayer() = default;

bool DressUnlockLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    // The ids must be there before setIcon reads them, and the icon before setLock hangs pieces on
    // it. With no ids there is no icon, but the timed steps still run and remove the layer.
    checkUnlockDress();
    initBackLayer();
    setIcon(0);
    setLock();
    startUnlock();
    return true;
}

void DressUnlockLayer::checkUnlockDress()
{
    unlockDressIds = releasedNewIds();
}

void DressUnlockLayer::initBackLayer()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 centre(vs.width / 2, vs.height / 2);
    if (auto back = MMUI::createSprite(IMG_BACK, centre)) addChild(back, Z_BACK);
    if (auto banner = MMUI::createSprite(IMG_BANNER, centre)) addChild(banner, Z_BANNER);
}

Sprite* DressUnlockLayer::getIcon() const
{
    return dynamic_cast<Sprite*>(getChildByTag(TAG_ICON));
}

void DressUnlockLayer::setIcon(int k)
{
    // The negative check comes first, since the cast would turn -1 into a huge index. Past it, id
    // 3 gives dress_icon03.png.
    if (k < 0 || static_cast<size_t>(k) >= unlockDressIds.size()) return;
    const std::string name = TextFormat::fill(IMG_ICON, unlockDressIds[static_cast<size_t>(k)]);
    if (Sprite* icon = getIcon()) {
        MMUtil::replaceSprite(icon, name);
        return;
    }
    const Size vs = Director::getInstance()->getVisibleSize();
    if (auto icon = MMUI::createSprite(name, Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f)))
        addChild(icon, Z_ICON, TAG_ICON);
}

void DressUnlockLayer::setLock()
{
    Sprite* icon = getIcon();
    if (!icon) return;
    icon->stopAllActions();
    const Size s = icon->getContentSize();
    const Vec2 centre(s.width / 2, s.height / 2);
    for (int p = 0; p < LOCK_PIECES; ++p) {
        // A piece left from the previous icon is hidden and 120 points low, so it is shown and
        // centred again instead of being built twice.
        if (Node* piece = icon->getChildByTag(TAG_LOCK + p)) {
            piece->stopAllActions();
            piece->setVisible(true);
            piece->setPosition(centre);
            continue;
        }
        if (auto piece = MMUI::createSprite(TextFormat::fill(IMG_LOCK, p + 1), centre, Vec2(0.5f, 0.5f)))
            icon->addChild(piece, Z_LOCKS[static_cast<size_t>(p)], TAG_LOCK + p);
    }
}

void DressUnlockLayer::startUnlock()
{
    // Only the first icon gets this wait; checkStartUnlock goes straight to startUnlockAnime for
    // the later ones.
    runAction(Sequence::create(DelayTime::create(SEC_FIRST_WAIT),
                               CallFunc::create([this] { startUnlockAnime(); })));
}

void DressUnlockLayer::startUnlockAnime()
{
    // The delays run on the layer, one for each piece: piece 0 starts at 0.01 s and piece 4 at
    // 0.41 s. Piece 4 then falls for 0.3 s and waits 0.5 s, so one icon's break takes about 1.21
    // s.
    for (int p = 0; p < LOCK_PIECES; ++p) {
        runAction(Sequence::create(
            DelayTime::create(SEC_PIECE_FIRST + SEC_PIECE_STEP * static_cast<float>(p)),
            CallFunc::create([this, p] {
                Sprite* icon = getIcon();
                Node* piece = icon ? icon->getChildByTag(TAG_LOCK + p) : nullptr;
                if (!piece) {
                    // A piece that could not be drawn still keeps the count going.
                    endPiece(p);
                    return;
                }
                const Size s = icon->getContentSize();
                piece->runAction(Sequence::create(
                    MoveTo::create(SEC_PIECE_FALL, Vec2(s.width / 2, s.height / 2 - PIECE_FALL)),
                    Hide::create(), DelayTime::create(SEC_PIECE_END),
                    CallFunc::create([this, p] { endPiece(p); })));
            })));
    }
}

void DressUnlockLayer::endPiece(int piece)
{
    // The last piece falls last: its end moves on to the next icon.
    if (piece == LOCK_PIECES - 1) checkStartUnlock();
}

void DressUnlockLayer::checkStartUnlock()
{
    // With two ids the index goes from 0 to 1 and shows the second icon, then from 1 to 2, which
    // is past the list and ends the overlay.
    ++unlockIndex;
    if (static_cast<size_t>(unlockIndex) < unlockDressIds.size()) {
        setIcon(unlockIndex);
        setLock();
        startUnlockAnime();
        return;
    }
    removeUnlockNew();
    // The action runner holds the layer while this runs.
    removeFromParent();
}

void DressUnlockLayer::removeUnlockNew()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    // The table is scanned again because the flags are kept by row while unlockDressIds holds ids.
    // One save after the loop writes all the cleared flags together.
    const auto rows = ParamLoader::getDressParamAll();
    for (size_t i = 0; i < rows.size(); ++i)
        if (isReleasedNew(rows[i].unlockType, static_cast<int>(i)))
            dm->setDressUnlockNew(kDressChara, static_cast<int>(i), false);
    dm->saveGameData();
}

void DressUnlockLayer::closeUnlockLayer()
{
    // Leaves the new flags as they are, unlike the end of the sequence in checkStartUnlock.
    removeFromParent();
}
