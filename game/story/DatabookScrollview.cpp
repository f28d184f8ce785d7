/*
 * Lists the scenes of the game as buttons in a vertical scroll view and turns a tap into a replay
 * or an offer to buy. The table from entries() ties it together: its tags name the buttons, and
 * badges, locks, taps and purchases all find their button through them. Whether an entry is
 * reached, bought or new is read from the game store whenever it is needed and not kept here. A
 * tap only sends an event; when a purchase comes back through unlockStory(), the lock falls and
 * the button regains its normal colours.
 */
#include "game/story/DatabookScrollview.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/action/ActionTint.h"
#include "engine/scene/Director.h"

#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMUI.h"

#include <algorithm>

using engine::Vec2;

namespace {

// The tint of a locked entry.
const engine::Color3B kLockTint(116, 80, 48);

// Tints the button's own picture; the lock and badge on it keep their
// colours, so the white lock label stays white.
void tintEntry(engine::Button* button, const engine::Color3B& c)
{
    if (engine::Node* face = button->getVirtualRenderer()) face->setColor(c);
}

engine::Value requestValue(const std::vector<int>& items)
{
    // The order of the numbers is kept, since a receiver can tell them apart only by position.
    engine::ValueVector v;
    for (int i : items)
        v.emplace_back(i);
    return engine::Value(std::move(v));
}

} // namespace

// --- the entries

std::vector<int> DatabookScrollview::Entry::replayRequest() const
{
    // Entries count from 0 and requests from 1: the first story of stage 3 (stage 3, number 0)
    // gives {1, 3, 1}, and the first ending gives {2, 0, 1}. The opening and the branching scene
    // need no number.
    switch (type) {
    case DatabookLayer::DATA_TYPE_STAGE: return {type, stage, number + 1};
    case DatabookLayer::DATA_TYPE_END: return {type, 0, number + 1};
    default: return {type, 0, 0};
    }
}

std::vector<int> DatabookScrollview::Entry::unlockRequest() const
{
    // The second value says what is bought: a special key, or for a stage story the stage number
    // itself. The special keys must therefore differ from every stage number. The first story of
    // stage 3 gives {0, 3, 1}; unlockStory() later takes the same key and index and undoes the
    // step from 0 to 1.
    switch (type) {
    case DatabookLayer::DATA_TYPE_OP: return {0, UNLOCK_DATABOOK_PARAM_OP, 0};
    case DatabookLayer::DATA_TYPE_FORK: return {0, UNLOCK_DATABOOK_PARAM_FORK, 0};
    case DatabookLayer::DATA_TYPE_END: return {0, UNLOCK_DATABOOK_PARAM_END, number + 1};
    default: return {0, stage, number + 1};
    }
}

// Builds the table afresh on each call. Stage stories take STAGE_STORY_NUM tags per stage without
// gaps, so the first story of stage 2 has the tag TAG_STAGE + STAGE_STORY_NUM. Endings run from 0
// up to and including MAX_ENDING. The tag ranges must not overlap, or a lookup would find the
// wrong button.
std::vector<DatabookScrollview::Entry> DatabookScrollview::entries()
{
    std::vector<Entry> list;
    list.push_back({TAG_OP, DatabookLayer::DATA_TYPE_OP, 0, 0, true});
    for (int s = 1; s <= STAGE_ALL; ++s)
        for (int j = 0; j < STAGE_STORY_NUM; ++j)
            list.push_back(
                {TAG_STAGE + (s - 1) * STAGE_STORY_NUM + j, DatabookLayer::DATA_TYPE_STAGE, s, j, false});
    list.push_back({TAG_FORK, DatabookLayer::DATA_TYPE_FORK, 0, 0, true});
    for (int e = 0; e <= MAX_ENDING; ++e)
        list.push_back({TAG_END + e, DatabookLayer::DATA_TYPE_END, 0, e, true});
    return list;
}

// Leaves out untouched when no entry has the tag, so the result must be checked before out is
// used.
bool DatabookScrollview::entryForTag(int tag, Entry& out)
{
    for (const Entry& e : entries()) {
        if (e.tag != tag) continue;
        out = e;
        return true;
    }
    return false;
}

// Reached means the player has come to the scene in the game, which is separate from having bought
// its replay. The opening needs no progress and counts as reached from the start.
bool DatabookScrollview::isReached(const GameDM& dm, const Entry& e)
{
    switch (e.type) {
    case DatabookLayer::DATA_TYPE_OP: return true;
    case DatabookLayer::DATA_TYPE_STAGE: return dm.isUnlockStory(e.stage, e.number);
    case DatabookLayer::DATA_TYPE_FORK: return dm.isUnlockFork();
    case DatabookLayer::DATA_TYPE_END: return dm.isCharaComplete(e.number);
    }
    return false;
}

// Reads the flag that decides between replay and offer when an entry is tapped, and whether
// checkShowLock() puts a lock on it.
bool DatabookScrollview::isBought(const GameDM& dm, const Entry& e)
{
    switch (e.type) {
    case DatabookLayer::DATA_TYPE_OP: return dm.isDataOpeningUnlock();
    case DatabookLayer::DATA_TYPE_STAGE: return dm.isDataStoryUnlock(e.stage, e.number);
    case DatabookLayer::DATA_TYPE_FORK: return dm.isDataForkUnlock();
    case DatabookLayer::DATA_TYPE_END: return dm.isDataCompleteUnlock(e.number);
    }
    return false;
}

// The new flag is kept apart from the bought flag, so an entry can carry a badge and a lock at
// once.
bool DatabookScrollview::isNew(const GameDM& dm, const Entry& e)
{
    switch (e.type) {
    case DatabookLayer::DATA_TYPE_OP: return dm.isDataOpeningNew();
    case DatabookLayer::DATA_TYPE_STAGE: return dm.isDataStoryNew(e.stage, e.number);
    case DatabookLayer::DATA_TYPE_FORK: return dm.isDataForkNew();
    case DatabookLayer::DATA_TYPE_END: return dm.isDataCompleteNew(e.number);
    }
    return false;
}

// --- building

DatabookScrollview::DatabookScrollview() : lockSmallPos(STAGE_STORY_NUM < 3 ? Vec2(50, 50) : Vec2(30, 50)) {}

DatabookScrollview::~DatabookScrollview() = default;

bool DatabookScrollview::init()
{
    if (!engine::Layer::init()) return false;
    // The buttons must exist before the next two calls, which find them by tag and would otherwise
    // mark nothing.
    initScroll();
    checkShowNew();
    checkShowLock();
    return true;
}

void DatabookScrollview::initScroll()
{
    auto scroll = engine::ScrollView::create();
    if (!scroll) return;
    scroll->setDirection(engine::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(false);
    scroll->setScrollBarAutoHideEnabled(true);
    // One row for the opening, STAGE_ALL for the stages, one for the branching scene and
    // MAX_ENDING + 1 for the endings. With 5 stages and MAX_ENDING at 9 that makes 17 rows. A new
    // kind of row must be counted here as well as placed below.
    const float innerH = (STAGE_ALL + MAX_ENDING + 3) * ROW_H;
    // A list shorter than the window shrinks the window to its own height, so no empty strip is
    // left to scroll.
    scroll->setContentSize(engine::Size(SCROLL_W, std::min(innerH, SCROLL_H)));
    scroll->setInnerContainerSize(engine::Size(SCROLL_W, innerH));
    scroll->setAnchorPoint(Vec2(0.5f, 1.0f));
    scroll->setPosition(Vec2(SCROLL_X, SCROLL_Y));
    addChild(scroll, Z_SCROLL, TAG_SCROLL);

    // Row k from the top: 0 the opening, s the stories of stage s, then the
    // branching scene and the endings.
    auto rowY = [innerH](int k) { return innerH - ROW_H / 2 - ROW_H * static_cast<float>(k); };
    // Heights are measured from the bottom of the inner container. Row 0 has its centre half a row
    // below the top, and the last row, STAGE_ALL + MAX_ENDING + 2, ends up half a row above the
    // bottom.
    for (const Entry& e : entries()) {
        int row = 0;
        switch (e.type) {
        case DatabookLayer::DATA_TYPE_OP: row = 0; break;
        case DatabookLayer::DATA_TYPE_STAGE: row = e.stage; break;
        case DatabookLayer::DATA_TYPE_FORK: row = STAGE_ALL + 1; break;
        case DatabookLayer::DATA_TYPE_END: row = STAGE_ALL + 2 + e.number; break;
        }
        addEntry(e, rowY(row));
    }
    scroll->jumpToTop();
}

void DatabookScrollview::addEntry(const Entry& e, float y)
{
    engine::ScrollView* scroll = getScroll();
    const GameDM* dm = InitScene::store();
    if (!scroll || !dm) return;
    const bool reached = isReached(*dm, e);
    std::string title;
    engine::RefPtr<engine::Button> button;
    if (e.type == DatabookLayer::DATA_TYPE_STAGE) {
        // The shown number counts from 1: stage 2, number 0 reads "02-01".
        title = TextFormat::fill("%02d-%02d", e.stage, e.number + 1);
        // Two stories in a row stand at x 223 and 515, three at 168, 371 and 574.
        const float x = STAGE_STORY_NUM < 3 ? 223.0f + 292.0f * static_cast<float>(e.number)
                                            : 168.0f + 203.0f * static_cast<float>(e.number);
        button = MMUI::createButtonStorySmall(Vec2(x, y), title);
    } else {
        // The order of these tests matters: the check for unreached entries comes before the real
        // names, so the name of a branching scene or ending is not given away early.
        if (e.type == DatabookLayer::DATA_TYPE_OP)
            title = ParamLoader::getParamText(TEXT_OP);
        else if (!reached)
            title = TXT_LIST_NO_TITLE;
        else if (e.type == DatabookLayer::DATA_TYPE_FORK)
            title = ParamLoader::getParamText(TEXT_FORK);
        else
            title = ParamLoader::getParamText(TEXT_END + e.number);
        button = MMUI::createButtonStoryLarge(Vec2(LARGE_X, y), title);
    }
    if (!button) return;
    // The handler keeps just the tag and looks the entry up again when tapped, because the entry
    // passed in does not outlive the building loop.
    const int tag = e.tag;
    MMUI::addButtonTouchHandler(
        button.get(), [this, tag](engine::Ref*) { entryTapped(tag); }, false);
    // An unreached entry takes no touches, so no request is ever sent for it.
    if (!reached) MMUI::buttonSetEnable(button.get(), false);
    scroll->addChild(button, Z_ENTRY, e.tag);
}

void DatabookScrollview::checkShowNew()
{
    const GameDM* dm = InitScene::store();
    if (!dm) return;
    for (const Entry& e : entries())
        if (isNew(*dm, e)) setNew(e.tag);
}

void DatabookScrollview::checkShowLock()
{
    const GameDM* dm = InitScene::store();
    if (!dm) return;
    for (const Entry& e : entries()) {
        // An unreached entry gets no lock, as it is already disabled and cannot be bought yet.
        if (!isReached(*dm, e) || isBought(*dm, e)) continue;
        if (e.large)
            setLockLarge(e.tag);
        else
            setLockSmall(e.tag);
    }
}

engine::ScrollView* DatabookScrollview::getScroll() const
{
    return dynamic_cast<engine::ScrollView*>(getChildByTag(TAG_SCROLL));
}

// Null when the scroll view or the button is missing, for instance when the store was absent while
// the list was built. Callers test for it.
engine::Button* DatabookScrollview::getEntryButton(int tag) const
{
    engine::ScrollView* scroll = getScroll();
    return scroll ? dynamic_cast<engine::Button*>(scroll->getChildByTag(tag)) : nullptr;
}

// --- badges

void DatabookScrollview::setNew(int tag)
{
    engine::Button* button = getEntryButton(tag);
    // An entry that already has its badge is left alone, so repeated calls do not stack badges.
    if (!button || button->getChildByTag(TAG_NEW)) return;
    const engine::Size size = button->getContentSize();
    // The badge sits 36 left of the right edge and 15 below the top: on a button of 200 by 80 that
    // is (164, 65).
    if (auto badge = MMUI::createSprite(IMG_NEW, Vec2(size.width - 36, size.height - 15)))
        button->addChild(badge, Z_NEW, TAG_NEW);
}

void DatabookScrollview::removeNew(int tag)
{
    if (engine::Button* button = getEntryButton(tag)) button->removeChildByTag(TAG_NEW);
}

void DatabookScrollview::clearNew(const Entry& e)
{
    GameDM* dm = InitScene::store();
    // The save runs only when a flag really changes. The badge is removed in either case, so the
    // picture follows even if the flag was already cleared elsewhere.
    if (dm && isNew(*dm, e)) {
        switch (e.type) {
        case DatabookLayer::DATA_TYPE_OP: dm->setDataOpeningNew(false); break;
        case DatabookLayer::DATA_TYPE_STAGE: dm->setDataStoryNew(e.stage, e.number, false); break;
        case DatabookLayer::DATA_TYPE_FORK: dm->setDataForkNew(false); break;
        case DatabookLayer::DATA_TYPE_END: dm->setDataCompleteNew(e.number, false); break;
        }
        dm->saveGameData();
    }
    removeNew(e.tag);
}

void DatabookScrollview::removeOPNew()
{
    clearNew({TAG_OP, DatabookLayer::DATA_TYPE_OP, 0, 0, true});
}

void DatabookScrollview::removeStageNew(int stage, int story)
{
    // Here stage counts from 1 and story from 0. The tag must follow the same formula as
    // entries(), or the flag of one story and the badge of another would be cleared.
    clearNew({TAG_STAGE + (stage - 1) * STAGE_STORY_NUM + story, DatabookLayer::DATA_TYPE_STAGE, stage, story,
              false});
}

void DatabookScrollview::removeForkNew()
{
    clearNew({TAG_FORK, DatabookLayer::DATA_TYPE_FORK, 0, 0, true});
}

void DatabookScrollview::removeENDNew(int ending)
{
    // The ending counts from 0, unlike the index in a request.
    clearNew({TAG_END + ending, DatabookLayer::DATA_TYPE_END, 0, ending, true});
}

// --- locks

namespace {

// A locked entry's name in a light cream, so it reads on the dark tint.
const engine::Color3B kLockedTitle(255, 240, 214);

// The tint of the button's face would darken its name as well (the face
// passes its colour down to the title). While the entry is locked the
// pictures take the tint themselves and the name keeps its own light colour.
void showLockedName(engine::Button* button, bool locked)
{
    engine::Node* face = button->getVirtualRenderer();
    engine::Label* title = button->getTitleLabel();
    if (face) {
        // With the cascade off, the face no longer colours its children, so the name can keep a
        // colour of its own.
        face->setCascadeColorEnabled(!locked);
        // The pictures copy the colour the face has at this moment, which is why tintEntry() has
        // to run before this function when locking. On unlocking they go back to white and the
        // cascade takes over again.
        for (const auto& child : face->getChildren())
            if (child.get() != title) child->setColor(locked ? face->getColor() : engine::Color3B::white());
    }
    button->setTitleColor(locked ? kLockedTitle : COLOR_STORY_BTN_TEXT);
}

} // namespace

void DatabookScrollview::setLockLarge(int tag)
{
    engine::Button* button = getEntryButton(tag);
    // The lock label serves as the sign that the entry is locked, so a second call adds nothing.
    if (!button || button->getChildByTag(TAG_LOCK_LABEL)) return;
    tintEntry(button, kLockTint);
    // The pieces share one position and together make up the lock. Pictures are numbered from 1
    // and tags from TAG_LOCK + 0, so piece 1 uses picture 2; it has its own layer order. A picture
    // that fails to load is skipped, and the falling animation copes with the gap.
    for (int i = 0; i < LOCK_PIECES; ++i) {
        auto piece = MMUI::createSprite(TextFormat::fill(IMG_LOCK, i + 1), lockLargePos);
        if (!piece) continue;
        piece->setScale(LOCK_SCALE);
        button->addChild(piece, i == 1 ? Z_LOCK_FRONT : Z_LOCK, TAG_LOCK + i);
    }
    showLockedName(button, true);
    const engine::Size size = button->getContentSize();
    if (auto label = MMUI::createLabelCV(ParamLoader::getParamText(TEXT_LOCK),
                                         Vec2(lockLargePos.x + LOCK_LABEL_LARGE_GAP, size.height / 2),
                                         LOCK_LABEL_SIZE_LARGE, ParamLoader::getFontName(),
                                         engine::Color3B::white(), Vec2(0.0f, 0.5f)))
        button->addChild(label, Z_LOCK_LABEL, TAG_LOCK_LABEL);
}

void DatabookScrollview::setLockSmall(int tag)
{
    engine::Button* button = getEntryButton(tag);
    if (!button || button->getChildByTag(TAG_LOCK_LABEL)) return;
    tintEntry(button, kLockTint);
    // The small lock is picture 2 alone, under the tag that piece also has in the large lock.
    // startUnlockAnimeSmall() looks for exactly this tag.
    if (auto piece = MMUI::createSprite(TextFormat::fill(IMG_LOCK, 2), lockSmallPos)) {
        piece->setScale(LOCK_SCALE);
        button->addChild(piece, Z_LOCK, TAG_LOCK + 1);
    }
    showLockedName(button, true);
    const engine::Size size = button->getContentSize();
    if (auto label = MMUI::createLabelCV(
            ParamLoader::getParamText(TEXT_LOCK), Vec2(size.width - LOCK_LABEL_SMALL_RIGHT, size.height / 2),
            LOCK_LABEL_SIZE_SMALL, ParamLoader::getFontName(), engine::Color3B::white()))
        button->addChild(label, Z_LOCK_LABEL, TAG_LOCK_LABEL);
}

// --- taps

void DatabookScrollview::entryTapped(int tag)
{
    // One guard covers the whole list: after a tap, the other entries are ignored too until
    // SEC_TAP_GUARD has passed, so two quick taps cannot send two requests.
    if (!isTapEnabled) return;
    Entry e;
    GameDM* dm = InitScene::store();
    if (!entryForTag(tag, e) || !dm) return;
    // Set only after the entry and the store were found; a tap that leads nowhere does not block
    // the next one.
    isTapEnabled = false;
    runAction(engine::Sequence::create(engine::DelayTime::create(SEC_TAP_GUARD),
                                       engine::CallFunc::create([this] { isTapEnabled = true; })));
    // The flags as they are now: an entry bought since the list was built
    // replays and is never offered for sale again.
    if (isBought(*dm, e)) {
        const std::vector<int> r = e.replayRequest();
        transDatabookScene(r[0], r[1], r[2]);
        // Only a replay ends the new state. An entry that is merely offered for sale keeps its
        // badge.
        clearNew(e);
    } else {
        const std::vector<int> r = e.unlockRequest();
        // The leading 0 of the request is not passed on, because showUnlockPop() puts it in front
        // again.
        showUnlockPop(r[1], r[2]);
    }
}

void DatabookScrollview::transDatabookScene(int type, int a, int b)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        CUSTOM_EVENT_TRANS_DATABOOK_SCENE, requestValue({type, a, b}));
}

void DatabookScrollview::showUnlockPop(int key, int index)
{
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(CUSTOM_EVENT_POP_UNLOCK_OPEN,
                                                                               requestValue({0, key, index}));
}

// --- the lock breaking

void DatabookScrollview::unlockStory(int key, int index)
{
    // Turns a purchase back into a tag. The index counts from 1, hence the - 1: ending index 3
    // gives TAG_END + 2, and stage 2 with index 1 gives TAG_STAGE + STAGE_STORY_NUM, the first
    // story of that stage. The special keys are tested first, since any other key is taken as a
    // stage number. For the opening and the branching scene the index is not used.
    if (key == UNLOCK_DATABOOK_PARAM_OP)
        startUnlockAnimeLarge(TAG_OP);
    else if (key == UNLOCK_DATABOOK_PARAM_FORK)
        startUnlockAnimeLarge(TAG_FORK);
    else if (key == UNLOCK_DATABOOK_PARAM_END)
        startUnlockAnimeLarge(TAG_END - 1 + index);
    else
        startUnlockAnimeSmall(TAG_STAGE - 1 + (key - 1) * STAGE_STORY_NUM + index);
}

void DatabookScrollview::startUnlockAnimeLarge(int tag)
{
    engine::Button* button = getEntryButton(tag);
    if (!button) return;
    // Each delayed step holds this reference, so the button stays alive until the last piece has
    // had its turn.
    engine::RefPtr<engine::Button> keep(button);
    for (int i = 0; i < LOCK_PIECES; ++i) {
        const bool last = i == LOCK_PIECES - 1;
        // The waits run on this layer and the falls on the pieces. Piece i starts SEC_LOCK_FIRST +
        // i * SEC_LOCK_STEP after the call, so with three pieces the last one starts two steps
        // after the first.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(SEC_LOCK_FIRST + SEC_LOCK_STEP * static_cast<float>(i)),
            engine::CallFunc::create([this, keep, i, last, tag] {
                engine::Node* piece = keep->getChildByTag(TAG_LOCK + i);
                if (!piece) {
                    // A missing last piece must still finish the animation, or the button would
                    // keep its dark tint and its lock label.
                    if (last) endUnlockAnime(tag);
                    return;
                }
                const Vec2 to(piece->getPositionX(), piece->getPositionY() - LOCK_FALL);
                piece->runAction(engine::Sequence::create(engine::MoveTo::create(SEC_LOCK_FALL, to),
                                                          engine::Hide::create(),
                                                          engine::CallFunc::create([this, last, tag] {
                                                              if (last) endUnlockAnime(tag);
                                                          })));
            })));
    }
}

void DatabookScrollview::startUnlockAnimeSmall(int tag)
{
    engine::Button* button = getEntryButton(tag);
    if (!button) return;
    engine::Node* piece = button->getChildByTag(TAG_LOCK + 1);
    // With no piece to drop, the entry is shown as unlocked at once.
    if (!piece) {
        endUnlockAnime(tag);
        return;
    }
    const Vec2 to(piece->getPositionX(), piece->getPositionY() - LOCK_FALL);
    piece->runAction(
        engine::Sequence::create(engine::MoveTo::create(SEC_LOCK_FALL, to), engine::Hide::create(),
                                 engine::CallFunc::create([this, tag] { endUnlockAnime(tag); })));
}

void DatabookScrollview::endUnlockAnime(int tag)
{
    engine::Button* button = getEntryButton(tag);
    if (!button) return;
    // The face turns white before the cascade is switched back on; in the other order its dark
    // tint would pass to the name and pictures for a moment.
    tintEntry(button, engine::Color3B::white());
    showLockedName(button, false);
    // Taking the label away also removes the sign that setLockLarge() and setLockSmall() test for.
    button->removeChildByTag(TAG_LOCK_LABEL);
}
