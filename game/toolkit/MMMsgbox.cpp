/*
 * Builds the box in a fixed order: the base popup, the hidden frame sprite, the buttons, then the
 * texts, whose measured heights decide the box's final height. The later steps find the frame
 * through getPopup() and do nothing without it, so initPop must run first. A button's result
 * number ties everything together: it picks the label and the row or side, gives the child tag,
 * and is what the touch listener hands to buttonTaped. That method accepts one answer, runs the
 * callback and then closes the popup.
 */
#include "game/toolkit/MMMsgbox.h"

#include "engine/scene/Director.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/InitScene.h"
#include "game/toolkit/MMUI.h"

namespace {

constexpr const char* kFont = "Helvetica";
constexpr const char* kFontBold = "Helvetica Bold";

// Heights of the button rows from the bottom of the box.
constexpr float kRowY[3] = {46, 137, 228};
// Where the message starts above one, two or three rows of buttons.
constexpr float kTextY[3] = {137, 228, 319};

} // namespace

engine::RefPtr<MMMsgbox> MMMsgbox::create(Type t, const std::string& title, const std::string& message)
{
    return engine::makeRef<MMMsgbox>(t, title, message);
}

engine::RefPtr<MMMsgbox> MMMsgbox::create(Type t, const std::string& title, const std::string& message,
                                          int highlighted, const std::vector<std::string>& labels)
{
    return engine::makeRef<MMMsgbox>(t, title, message, highlighted, labels);
}

// Sets up only the base popup and records that it succeeded. A box initialised this way has no
// frame, buttons or texts until one of the longer overloads runs.
bool MMMsgbox::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    baseReady_ = true;
    return true;
}

bool MMMsgbox::ensureBase()
{
    // The flag keeps the base popup from being initialised twice when init() has already run
    // before a longer overload.
    return baseReady_ || init();
}

bool MMMsgbox::init(Type t, const std::string& title, const std::string& message)
{
    // Passes the current members on, so a fresh box gets no highlighted button and no caller
    // labels. The label list is then assigned to itself, which std::vector allows.
    return init(t, title, message, highlighted_, labels_);
}

bool MMMsgbox::init(Type t, const std::string& title, const std::string& message, int highlighted,
                    const std::vector<std::string>& labels)
{
    if (!ensureBase()) return false;
    type_ = t;
    title_ = title;
    message_ = message;
    highlighted_ = highlighted;
    labels_ = labels;
    initPop();
    initMenu();
    initMsgNormal();
    return true;
}

void MMMsgbox::addTouchEventListener(ResultCallback callback)
{
    resultCallback_ = std::move(callback);
}

void MMMsgbox::initPop()
{
    auto* back = setBackLayerColor(engine::Color4B(0, 0, 0, 150));
    // Without a back layer there is nothing to hold the frame. The menu and text steps then find
    // no popup and return early.
    if (!back) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The frame is stretched to the box's size; it is not shrunk first, so
    // the scale show runs 1.0, 1.3, 1.0.
    auto box = MMUI::createSprite(FRAME_BOX, engine::Vec2(visible.width / 2, visible.height / 2),
                                  engine::Vec2(0.5f, 0.5f));
    if (!box) return;
    // The frame starts hidden, and nothing in this class reveals it; showing the box is a separate
    // step.
    box->setVisible(false);
    back->addChild(box.get(), Z_BOX, TAG_BOX);
}

void MMMsgbox::initMenu()
{
    switch (type_) {
    case TYPE_JA_NO_YES: labels_.insert(labels_.end(), {"いいえ", "はい"}); break;
    case TYPE_NO_YES: labels_.insert(labels_.end(), {"No", "Yes"}); break;
    case TYPE_CANCEL_OK: labels_.insert(labels_.end(), {"Cancel", "OK"}); break;
    case TYPE_OK: labels_.push_back("OK"); break;
    default: break;
    }
    // The built-in pairs put the affirmative answer second, and it is drawn bold whatever the
    // caller asked for. The other types keep the caller's choice, where 0 highlights nothing.
    if (type_ == TYPE_JA_NO_YES || type_ == TYPE_NO_YES || type_ == TYPE_CANCEL_OK) highlighted_ = 2;

    switch (type_) {
    case TYPE_CUSTOM_1:
    case TYPE_OK: initMenuVertical(1); break;
    case TYPE_CUSTOM_2_VERTICAL: initMenuVertical(2); break;
    case TYPE_CUSTOM_3_VERTICAL: initMenuVertical(3); break;
    default: initMenuHorizontal(); break;
    }
}

std::string MMMsgbox::labelOf(int n) const
{
    // The lower bound is tested first, so a zero or negative n never reaches the conversion to an
    // unsigned index. With two labels, n = 2 reads index 1 and n = 3 gives an empty string.
    return n >= 1 && static_cast<size_t>(n) <= labels_.size() ? labels_[static_cast<size_t>(n) - 1]
                                                              : std::string();
}

void MMMsgbox::addButton(engine::RefPtr<engine::Button> button, int result)
{
    auto* box = getPopup();
    if (!button || !box) return;
    // The listener carries the result by value and acts only on ENDED, so merely touching a button
    // down does not answer the box.
    button->addTouchEventListener([this, result](engine::Ref*, engine::Widget::TouchEventType type) {
        if (type == engine::Widget::TouchEventType::ENDED) buttonTaped(result);
    });
    // The tag is the result minus one, which getButton relies on. Three buttons use tags 0 to 2
    // and so stay clear of TAG_MESSAGE (3) and TAG_TITLE (5) in the same parent.
    box->addChild(button.get(), Z_BUTTON, result - 1);
}

void MMMsgbox::initMenuVertical(int n)
{
    auto* box = getPopup();
    if (!box) return;
    const float w = box->getContentSize().width;
    // Button 1 is the lowest row and later ones stack upwards. The second bound keeps the index
    // inside the three entries of kRowY whatever n is passed.
    for (int i = 1; i <= n && i <= 3; ++i) {
        const engine::Vec2 pos(w / 2, kRowY[i - 1]);
        const bool bold = highlighted_ == i;
        addButton(
            i == 1 ? createButton3w001(pos, labelOf(i), bold) : createButton3w002(pos, labelOf(i), bold), i);
    }
}

void MMMsgbox::initMenuHorizontal()
{
    auto* box = getPopup();
    if (!box) return;
    const float w = box->getContentSize().width;
    // Each button is centred in its half of the box: a width of 600 puts them at 150 and 450.
    // Result 1 is on the left.
    addButton(createButton2w001(engine::Vec2(w / 4, kRowY[0]), labelOf(1), highlighted_ == 1), 1);
    addButton(createButton2w002(engine::Vec2(3 * w / 4, kRowY[0]), labelOf(2), highlighted_ == 2), 2);
}

engine::RefPtr<engine::Button> MMMsgbox::createButton(const engine::Vec2& pos, const std::string& normal,
                                                      const std::string& pressed, const std::string& disabled,
                                                      const std::string& title, bool bold)
{
    // Highlighting changes only the font. The art wrappers below pass the same off picture for
    // both the pressed and the disabled state.
    return MMUI::createButtonPlistWithText(pos, normal, pressed, disabled, title, bold ? kFontBold : kFont,
                                           BUTTON_FONT_SIZE, BUTTON_TITLE_COLOR);
}

engine::RefPtr<engine::Button> MMMsgbox::createButton3w001(const engine::Vec2& pos, const std::string& title,
                                                           bool bold)
{
    return createButton(pos, FRAME_3W_FIRST, FRAME_3W_FIRST_OFF, FRAME_3W_FIRST_OFF, title, bold);
}

engine::RefPtr<engine::Button> MMMsgbox::createButton3w002(const engine::Vec2& pos, const std::string& title,
                                                           bool bold)
{
    return createButton(pos, FRAME_3W_OTHER, FRAME_3W_OTHER_OFF, FRAME_3W_OTHER_OFF, title, bold);
}

engine::RefPtr<engine::Button> MMMsgbox::createButton2w001(const engine::Vec2& pos, const std::string& title,
                                                           bool bold)
{
    return createButton(pos, FRAME_2W_LEFT, FRAME_2W_LEFT_OFF, FRAME_2W_LEFT_OFF, title, bold);
}

engine::RefPtr<engine::Button> MMMsgbox::createButton2w002(const engine::Vec2& pos, const std::string& title,
                                                           bool bold)
{
    return createButton(pos, FRAME_2W_RIGHT, FRAME_2W_RIGHT_OFF, FRAME_2W_RIGHT_OFF, title, bold);
}

engine::Button* MMMsgbox::getButton(int n) const
{
    auto* box = getPopup();
    return box ? dynamic_cast<engine::Button*>(box->getChildByTag(n - 1)) : nullptr;
}

void MMMsgbox::buttonTaped(int n)
{
    if (answered_ || isClosing()) return; // one answer per box, even from inside the result callback
    // Set before the callback runs, so a press triggered from inside it is turned away by the
    // check above.
    answered_ = true;
    // Holds a reference until closePopup has finished, because the callback may drop the last
    // outside one. An object with a count of zero is not reference-managed at this point, and
    // taking and releasing a reference could destroy it.
    engine::RefPtr<MMMsgbox> keep(refCount() > 0 ? this : nullptr);
    InitScene* root = InitScene::sharedInstance();
    if (root->audioEngine) root->audioEngine->seButton();
    if (resultCallback_) {
        // Calling a copy lets the callback install another listener without destroying the
        // function that is running.
        ResultCallback cb = resultCallback_;
        cb(this, n);
    }
    closePopup();
}

void MMMsgbox::initMsg()
{
    initMsgNormal();
}

void MMMsgbox::initMsgNormal()
{
    auto* box = getPopup();
    if (!box) return;
    const float w = box->getContentSize().width;
    auto makeText = [&](const std::string& text, const char* font, float size, int tag) -> engine::Label* {
        if (text.empty()) return nullptr;
        // A repeated call replaces the label under this tag instead of stacking a second one on
        // it.
        if (auto* old = box->getChildByTag(tag)) box->removeChild(old, true);
        auto label = MMUI::createLabelCV(text, engine::Vec2(w / 2, 0), size, font, engine::Color3B::black(),
                                         engine::Vec2(0.5f, 0.5f));
        if (!label) return nullptr;
        // The width is fixed before the caller reads the content height, since the layout below
        // depends on the height at that width. The y given at creation is only provisional.
        label->setDimensions(MESSAGE_WIDTH, 0);
        box->addChild(label.get(), Z_TEXT, tag);
        return label.get();
    };
    engine::Label* message = makeText(message_, kFont, messageFontSize, TAG_MESSAGE);
    engine::Label* title = makeText(title_, kFontBold, titleFontSize, TAG_TITLE);

    // The texts sit above the buttons: one row, two stacked or three stacked.
    const float y0 = type_ == TYPE_CUSTOM_3_VERTICAL   ? kTextY[2]
                     : type_ == TYPE_CUSTOM_2_VERTICAL ? kTextY[1]
                                                       : kTextY[0];
    const float messageH = message ? message->getContentSize().height : 0;
    const float titleH = title ? title->getContentSize().height : 0;
    // Labels are anchored at their centre, hence the half heights. With one button row, a message
    // 60 high and a title 36 high, the message centre is 137 + 30 = 167, the title starts at 137 +
    // 60 + 20 = 217 with its centre at 235, and the box becomes 217 + 36 + 45 = 298 high. An
    // absent text counts as height 0, but the gap of 20 remains.
    if (message) message->setPosition(w / 2, y0 + messageH / 2);
    const float y1 = y0 + messageH + 20;
    if (title) title->setPosition(w / 2, y1 + titleH / 2);
    // Only the height changes. The buttons were placed from the unchanged width and from the
    // bottom edge, so their coordinates still hold.
    box->setContentSize(engine::Size(w, y1 + titleH + 45));
}
