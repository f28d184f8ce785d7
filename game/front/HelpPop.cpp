/*
 * Shows the help as a modal pager of pictures with text, arrows, a page guide and a close button.
 * The plain init comes first, then init(bool), which adds the parts as children under fixed tags;
 * later code finds them by tag and skips a missing one. currentPage and buttonsShown carry the
 * state: a turn hides the buttons, and the page view's end event stores the new page and shows the
 * buttons that fit it. closePager tells closeCallback and removes the pager.
 */
#include "game/front/HelpPop.h"

#include "engine/action/ActionInterval.h"
#include "engine/action/ActionMotion.h"
#include "engine/backend/FrameStats.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/toolkit/MMPageView.h"
#include "game/toolkit/MMUI.h"

#include <cstdio>

using namespace engine;

HelpPop::HelpPop() = default;

HelpPop::~HelpPop()
{
    // The lookup by tag still works here, since the child list belongs to a base class, which is
    // destroyed after this body.
    stopArrowAnimation();
}

bool HelpPop::init()
{
    if (!MMBaseLayer::init()) return false;
    setModal();
    return true;
}

void HelpPop::init(bool first)
{
    firstTime = first;
    initBackLayer();
    initPageView();
    initMenu();
    // Must follow initMenu: the arrows are looked up by tag, and before they are added this would
    // do nothing.
    setArrowAnimation(TAG_RIGHT, true);
    setArrowAnimation(TAG_LEFT, false);
    // The pager is not a popup of the toolkit: it names its moments itself,
    // as the popups do (the window's figures, the --verbose lines).
    FrameStats::mark(getDescription());
    Log::debug("popup", getDescription() + " shown");
}

float HelpPop::fontSizeFor(LOCALIZE_LANG lang)
{
    const bool latin = lang == 1 || lang == 5 || lang == 6 || lang == 7;
    return latin ? FONT_SIZE_LATIN : FONT_SIZE_OTHER;
}

std::string HelpPop::pageImageName(int i)
{
    // PAGE_ENTRY maps a page's position to its help entry, and file names count from 1: entry 4
    // gives "help_05.png". An index out of range falls back to entry 0, "help_01.png".
    const int entry = i >= 0 && i < MAX_HELP_PAGE ? PAGE_ENTRY[static_cast<size_t>(i)] : 0;
    char name[32];
    std::snprintf(name, sizeof name, "help_%02d.png", entry + 1);
    return name;
}

Button* HelpPop::button(int tag) const
{
    // Gives null when no child has the tag or when it is not a Button, so callers test the result.
    return dynamic_cast<Button*>(getChildByTag(tag));
}

MMPageView* HelpPop::pageView() const
{
    return dynamic_cast<MMPageView*>(getChildByTag(TAG_PAGE_VIEW));
}

void HelpPop::initBackLayer()
{
    setBackLayerColor(Color4B(0, 0, 0, 150), true, TAG_BACK_LAYER, Z_BACK_LAYER);
}

void HelpPop::initPageView()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    auto view = MMPageView::create();
    if (!view) return;
    view->setContentSize(vs);
    view->setPosition(Vec2(0, 0));
    view->setCustomScrollThreshold(SCROLL_THRESHOLD);
    addChild(view, Z_PAGE_VIEW, TAG_PAGE_VIEW);

    const std::vector<std::string> texts = ParamLoader::getHelpText();
    const float fontSize = fontSizeFor(getLocaLizedLanguageWithDB());
    const std::string font = ParamLoader::getFontName();
    // The second bound keeps i inside PAGE_ENTRY even if pageCount is larger.
    for (int i = 0; i < pageCount && i < MAX_HELP_PAGE; ++i) {
        auto page = Layout::create();
        if (!page) continue;
        page->setContentSize(view->getContentSize());
        auto picture =
            MMUI::createSprite(pageImageName(i), Vec2(vs.width / 2, vs.height / 2), Vec2(0.5f, 0.5f));
        if (picture) {
            page->addChild(picture, Z_PAGE_IMAGE);
            // Picture and text are chosen through the same entry, which keeps them paired whatever
            // the page order. If the table is too short, the page shows its picture without text.
            const size_t entry = static_cast<size_t>(PAGE_ENTRY[static_cast<size_t>(i)]);
            if (entry < texts.size()) {
                // The first page names the food with a word of the text table;
                // the table's text is a format only for the safe formatter.
                const std::string text =
                    i == 0 ? TextFormat::fill(texts[entry], ParamLoader::getParamText(TEXT_FIRST_PAGE_WORD))
                           : texts[entry];
                // The label becomes a child of the picture, so TEXT_X and TEXT_Y are measured in
                // the picture's space and not the screen's.
                if (auto label = MMUI::createLabelCV(text, Vec2(TEXT_X, TEXT_Y), fontSize, font,
                                                     COLOR_HELP_TEXT, Vec2(0.5f, 0.5f), Size(TEXT_W, TEXT_H),
                                                     TextHAlignment::LEFT, TextVAlignment::TOP))
                    picture->addChild(label);
            }
        }
        // Added even when the picture could not be made, so that a missing image does not shift
        // the numbers of the pages after it.
        view->addPage(page.get());
    }

    // Set once the pages are in and before the listeners are, so an event raised during this call
    // does not reach the callbacks.
    view->setCurrentPageIndex(currentPage);
    view->addEventListener([this](Ref* sender, PageView::EventType type) {
        pageviewCallBackEnd(sender, static_cast<int>(type));
    });
    view->addPgEventListener([this](Ref* sender, MMPageView::MMEventType type) {
        pageviewCallBackMoving(sender, static_cast<int>(type));
    });
    view->initPageGuide(currentPage, "on.png", "off.png", vs.width / 2, vs.height / 2 + GUIDE_Y,
                        GUIDE_SPACING, Z_PAGE_GUIDE);
}

void HelpPop::initMenu()
{
    const Size vs = Director::getInstance()->getVisibleSize();
    const Vec2 c(vs.width / 2, vs.height / 2);

    if (auto left = MMUI::createButtonPopLeft(Vec2(c.x - ARROW_X, c.y))) {
        MMUI::addButtonTouchHandler(left.get(), [this](Ref*) { turnPage(-1); });
        addChild(left, Z_BUTTON, TAG_LEFT);
    }
    if (auto right = MMUI::createButtonPopRight(Vec2(c.x + ARROW_X, c.y))) {
        MMUI::addButtonTouchHandler(right.get(), [this](Ref*) { turnPage(1); });
        addChild(right, Z_BUTTON, TAG_RIGHT);
    }
    if (auto close = MMUI::createButtonPopClose(Vec2(c.x + CLOSE_X, c.y + CLOSE_Y))) {
        // Starts hidden; setBtnVisible brings it up on the last page.
        close->setVisible(false);
        close->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) closePager();
        });
        addChild(close, Z_BUTTON, TAG_CLOSE);
    }
    // Takes effect only while buttonsShown is still false, and needs the three buttons to have
    // been added already.
    setBtnVisible(true);
}

void HelpPop::hideButtons()
{
    // Leaves buttonsShown to the caller, who must set it to false; otherwise the next
    // setBtnVisible(true) would return early and the buttons would stay hidden.
    for (int tag : {TAG_LEFT, TAG_RIGHT, TAG_CLOSE})
        if (Button* b = button(tag)) b->setVisible(false);
}

void HelpPop::turnPage(int delta)
{
    // Hiding the arrows at the press keeps a second tap from asking for another turn while the
    // page is still scrolling.
    if (buttonsShown) {
        buttonsShown = false;
        hideButtons();
    }
    // currentPage is not changed here but in pageviewCallBackEnd, when the turn is reported. From
    // page 2 a delta of -1 asks for page 1.
    if (MMPageView* view = pageView()) view->scrollToPage(currentPage + delta);
}

void HelpPop::closePager()
{
    if (closed_) return;
    // Set before anything else, so a further touch cannot run the callback or play the sound
    // again.
    closed_ = true;
    // Holds the pager until this function returns, since the callback or the removal below may
    // drop the last other reference.
    RefPtr<HelpPop> keep(this);
    FrameStats::mark(getDescription() + ".closed");
    Log::debug("popup", getDescription() + " closed");
    if (Button* close = button(TAG_CLOSE)) close->setEnabled(false);
    InitScene* root = InitScene::sharedInstance();
    if (root->audioEngine) root->audioEngine->seButton();
    if (closeCallback) {
        // The copy stays valid if the callback replaces or clears closeCallback while it runs.
        CloseCallback cb = closeCallback;
        cb(firstTime);
    }
    removeFromParentAndCleanup(true);
}

void HelpPop::setBtnVisible(bool show)
{
    if (show == buttonsShown) return;
    buttonsShown = show;
    Button* left = button(TAG_LEFT);
    Button* right = button(TAG_RIGHT);
    Button* close = button(TAG_CLOSE);
    bool leftOn = false;
    bool rightOn = false;
    bool closeOn = false;
    // With three pages, page 0 shows the right arrow, page 1 both arrows, and page 2 the left
    // arrow and the close button. The reader therefore meets the close button only at the end.
    if (show && currentPage >= pageCount - 1) {
        leftOn = true;
        closeOn = true;
    } else if (show) {
        leftOn = currentPage > 0;
        rightOn = true;
    }
    if (left) left->setVisible(leftOn);
    if (right) right->setVisible(rightOn);
    if (close) close->setVisible(closeOn);
}

void HelpPop::setArrowAnimation(int tag, bool right)
{
    Button* arrow = button(tag);
    if (!arrow) return;
    // The swing is centred on the position at the time of the call. Both targets are absolute, so
    // the arrow does not drift however long it repeats.
    const Vec2 p = arrow->getPosition();
    // The sign makes each arrow set off outwards, the right one to the right and the left one to
    // the left.
    const float d = right ? ARROW_BOB_DISTANCE : -ARROW_BOB_DISTANCE;
    arrow->runAction(
        RepeatForever::create(Sequence::create(MoveTo::create(ARROW_BOB_TIME, Vec2(p.x + d, p.y)),
                                               MoveTo::create(ARROW_BOB_TIME, Vec2(p.x - d, p.y)))));
}

void HelpPop::startArrowAnimation()
{
    setArrowAnimation(TAG_RIGHT, true);
}

void HelpPop::stopArrowAnimation()
{
    for (int tag : {TAG_LEFT, TAG_RIGHT})
        if (Button* arrow = button(tag)) arrow->stopAllActions();
}

void HelpPop::pageviewCallBackMoving(Ref*, int type)
{
    // However often a drag reports this, the buttons are hidden once; the later reports stop at
    // buttonsShown.
    if (type != MMPageView::MMEventType_TURNING || !buttonsShown) return;
    buttonsShown = false;
    hideButtons();
}

void HelpPop::pageviewCallBackEnd(Ref*, int type)
{
    if (type != static_cast<int>(PageView::EventType::TURNING)) return;
    MMPageView* view = pageView();
    if (!view) return;
    // Stored first, because setBtnVisible chooses the buttons from currentPage. That call has an
    // effect because the start of the turn set buttonsShown to false.
    currentPage = view->getCurrentPageIndex();
    setBtnVisible(true);
    view->updatePageGuide(currentPage);
}
