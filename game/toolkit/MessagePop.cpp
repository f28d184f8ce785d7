/*
 * Builds a modal popup in two stages: the init without arguments sets up the backdrop, the picture
 * and the close button, then init(text) puts the message on that picture. The picture has to exist
 * first, since the button and the label are both skipped when getPopup() gives null.
 */
#include "game/toolkit/MessagePop.h"

#include "game/frame/GameConst.h"
#include "game/frame/ParamLoader.h"
#include "game/toolkit/MMUI.h"

using namespace engine;

RefPtr<MessagePop> MessagePop::create(const std::string& text)
{
    auto pop = makeRef<MessagePop>();
    if (pop) pop->init(text);
    return pop;
}

bool MessagePop::init()
{
    if (!MMBasePopup::init(MODAL_TYPE_MODAL)) return false;
    initPopup();
    initMenu();
    return true;
}

void MessagePop::initPopup()
{
    setBackLayerColor(Color4B(0, 0, 0, 150));
    setPopup("popup_s.png", false, SHOW_TYPE_SCALE, 0);
}

void MessagePop::initMenu()
{
    Sprite* picture = getPopup();
    if (!picture) return;
    addCloseButton(1, Z_CLOSE, TAG_CLOSE);
}

void MessagePop::init(const std::string& text)
{
    setMessage(text);
}

void MessagePop::setMessage(const std::string& text)
{
    Sprite* picture = getPopup();
    if (!picture) return;
    const Size ps = picture->getContentSize();
    // The label becomes a child of the picture, so its position is in the picture's own
    // coordinates: a 400 by 300 picture gives (200, 150).
    auto label = MMUI::createLabelCV(text, Vec2(ps.width / 2, ps.height / 2), FONT_SIZE_MESSAGE,
                                     ParamLoader::getFontName(), COLOR_POPUP_TEXT, Vec2(0.5f, 0.5f), Size(),
                                     TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (label) picture->addChild(label, Z_MESSAGE, TAG_MESSAGE);
}
