/*
 * Builds a column of buttons from one static table and runs the entry whose row number the
 * released button holds. Entries made by leaving() test the leaving_ flag, change the store and
 * then call leave(); the others act through the layer they are handed and may stay on this screen.
 * The parameter check compares the sizes of paired ParamLoader tables, joins the findings into one
 * text and shows it after a short delay.
 */
#include "game/front/DebugLayer.h"

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"

#include "game/frame/AdController.h"
#include "game/frame/AudioEngineMN.h"
#include "game/frame/GameConst.h"
#include "game/frame/GameDM.h"
#include "game/frame/InitScene.h"
#include "game/frame/ParamLoader.h"
#include "game/frame/TextFormat.h"
#include "game/frame/TransScenes.h"
#include "game/toolkit/MMUI.h"
#include "game/toolkit/MMUtil.h"
#include "game/toolkit/MessagePop.h"

#include <algorithm>

using engine::Vec2;
using engine::Widget;

namespace {

// A command that changes the store and then returns to the main screen.
std::function<void(DebugLayer&)> leaving(std::function<void(GameDM&)> change)
{
    // The flag is tested before the change, so a second press during the move can't alter the
    // store again, for instance add the medals twice. A missing store skips the change but still
    // leaves the menu.
    return [change](DebugLayer& layer) {
        if (layer.isLeaving()) return;
        if (GameDM* dm = InitScene::store()) change(*dm);
        layer.leave();
    };
}

std::string countLine(const char* format, size_t a, size_t b)
{
    return TextFormat::fill(format, static_cast<unsigned long>(a), static_cast<unsigned long>(b));
}

} // namespace

const std::vector<DebugLayer::Command>& DebugLayer::commands()
{
    // Built once, on the first call, and shared by later layers, so an action takes the layer as
    // its argument and must not capture one. The place in this list is also the button's tag and
    // the number runCommand() expects. A new row needs ROW_COUNT raised with it, as that constant
    // picks out the last row.
    static const std::vector<Command> table = {
        {"データ初期化（リセット）", leaving([](GameDM& dm) { dm.setInitDataAll(); })},
        {"データコンプ状態にする",
         [](DebugLayer& layer) {
             if (layer.isLeaving()) return;
             layer.setDBComp();
             layer.leave();
         }},
        {TextFormat::fill("エサ小1個の経験値を%dにする", MAX_EXP_DEBUG_UNIT),
         leaving([](GameDM& dm) { dm.debugExpUnit = true; })},
        {"エサ1個の経験値を\x08元に戻す", leaving([](GameDM& dm) { dm.debugExpUnit = false; })},
        {"エサを50個落とす", leaving([](GameDM& dm) {
             dm.setFoodNormal(std::min(dm.getFoodNormal() + DEBUG_FOOD_ADD, INIT_FOOD_NORMAL_INSTANS));
         })},
        {"分岐直前に移動する\x08", leaving([](GameDM& dm) {
             dm.setCharaStageNow(STAGE_NORMAL);
             // One point below the stage's capacity, so a single further point fills the gauge: a
             // capacity of 500 gives 499. The parameter arrives as text, hence the conversion.
             dm.setExp(MMUtil::stoi(ParamLoader::getStageParam(STAGE_PARAM_EXP_CAPACITY, STAGE_NORMAL)) - 1);
             for (int n = 0; n < STAGE_STORY_NUM; ++n)
                 dm.setUnlockStoryNowStage(n, true);
         })},
        {"経験値大を全回復", leaving([](GameDM& dm) { dm.setFoodSpecial(MAX_FOOD_SPECIAL); })},
        {"ボーナスアイテムを5個追加",
         leaving([](GameDM& dm) { dm.setItemGem(std::min(dm.getItemGem() + DEBUG_GEM_ADD, MAX_ITEM_GEM)); })},
        {"メダルを5000枚追加", leaving([](GameDM& dm) {
             // Capped at the maximum: with room for only 2000 more, the 5000 medals add 2000.
             dm.setItemMedal(std::min(dm.getItemMedal() + DEBUG_MEDAL_ADD, MAX_ITEM_MEDAL));
         })},
        {"SHOPの動画待ち時間をリセット", leaving([](GameDM& dm) { dm.setMovieAd01Enable(true); })},
        {"連続ログインを1日進める",
         [](DebugLayer& layer) {
             GameDM* dm = InitScene::store();
             if (!dm) return;
             // Days run from 1 to LOGIN_BONUS_DAY_NUM and then start again: if that were 7, day 6
             // would give 7 and day 7 would give 1.
             const int days = dm->getLoginDays() > LOGIN_BONUS_DAY_NUM - 1 ? 1 : dm->getLoginDays() + 1;
             dm->setLoginDays(days);
             dm->saveGameData();
             layer.showWarning(TextFormat::fill("現在、連続ログイン%d日目にしました", days));
         }},
        {"ガチャの確率を均等にする", leaving([](GameDM& dm) { dm.debugGachaEven = true; })},
        {"ガチャの確率を元に戻す", leaving([](GameDM& dm) { dm.debugGachaEven = false; })},
        {"パラメータチェッカー", [](DebugLayer& layer) { layer.checkParam(); }},
        {"ログ表示",
         [](DebugLayer& layer) {
             // leave() would go to the main screen, so its flag is tested and set by hand here
             // before moving to the log instead.
             if (layer.leaving_) return;
             layer.leaving_ = true;
             if (TransScenes* nav = InitScene::navigator()) nav->toDebugLogScene();
         }},
        {"デバッグボタンを一時的に消す\x08", leaving([](GameDM& dm) { dm.debugMenuHidden = true; })},
        {"インステ広告を表示\x08", [](DebugLayer&) { AdController::showInterStitial(0); }},
        {"ネイティブ広告を表示\x08", [](DebugLayer&) { AdController::showNativeAd(0); }},
        {"ネイティブ広告を閉じる\x08", [](DebugLayer&) { AdController::hideNativeAd(0); }},
        {"閉じる", leaving([](GameDM& dm) { dm.saveDataAll(); })},
    };
    return table;
}

bool DebugLayer::init()
{
    if (!MMBaseLayer::init()) return false;
    setBackLayerColor(engine::Color4B(255, 255, 255, 255), true, TAG_BACK, Z_BACK);
    initMenu();
    return true;
}

void DebugLayer::initMenu()
{
    const engine::Size vs = engine::Director::getInstance()->getVisibleSize();
    const std::vector<Command>& table = commands();
    for (int k = 0; k < static_cast<int>(table.size()); ++k) {
        // Row 0 sits 612 above the middle and each further row 67 lower, so row 19, the last, lies
        // 661 below the middle.
        const Vec2 pos(vs.width / 2, vs.height / 2 + ROW_TOP - ROW_STEP * static_cast<float>(k));
        const std::string& label = table[static_cast<size_t>(k)].label;
        auto button = k < ROW_COUNT - 1 ? MMUI::createButtonDebugLong(pos, label)
                                        : MMUI::createButtonDebugText(pos, label);
        if (!button) continue;
        button->addTouchEventListener([this, k](engine::Ref*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED) runCommand(k);
        });
        addChild(button, Z_BUTTON, k);
    }
}

void DebugLayer::runCommand(int k)
{
    const std::vector<Command>& table = commands();
    if (k < 0 || k >= static_cast<int>(table.size())) return;
    table[static_cast<size_t>(k)].action(*this);
}

bool DebugLayer::leave()
{
    if (leaving_) return false;
    // Set before the navigator is called and not cleared again in this class, so one layer asks
    // for at most one move.
    leaving_ = true;
    if (TransScenes* nav = InitScene::navigator()) nav->toMainSceneFromOther();
    return true;
}

void DebugLayer::setDBComp()
{
    GameDM* dm = InitScene::store();
    if (!dm) return;
    // Stages count from 1 but the stories inside a stage from 0, while checkStory() counts both
    // from 1 for ParamLoader.
    for (int stage = 1; stage <= STAGE_ALL; ++stage)
        for (int n = 0; n < STAGE_STORY_NUM; ++n)
            dm->setUnlockStory(stage, n, true);
    for (int n = 0; n <= 4; ++n)
        dm->setCharaComplete(n, true);
    dm->setUnlockFork(true);
}

void DebugLayer::showWarning(const std::string& text)
{
    auto pop = MessagePop::create(text);
    if (!pop) return;
    addChild(pop, Z_WARNING);
    pop->startShowPopup();
}

void DebugLayer::checkParam()
{
    // The checks run in one go inside the action, so the delay gives this notice time to appear
    // before they start.
    showWarning("チェック中.....");
    runAction(
        engine::Sequence::create(engine::DelayTime::create(DEBUG_CHECK_DELAY), engine::CallFunc::create([] {
                                     std::string report = checkStory() + checkOP() + checkEND() + checkFork();
                                     if (report.empty()) report = "エラーは見つかりませんでした";
                                     engine::MessageBox::show(report, "");
                                 })));
}

std::string DebugLayer::checkStory()
{
    std::string report;
    for (int s = 1; s <= STAGE_ALL; ++s) {
        for (int e = 1; e <= STAGE_STORY_NUM; ++e) {
            const size_t c = ParamLoader::getStoryStageChara(s, e).size();
            const size_t t = ParamLoader::getStoryStageText(s, e).size();
            if (c == 0)
                report +=
                    TextFormat::fill("[Story] [stage=%d] [event=%d] キャラ設定：セリフ数がゼロ\n", s, e);
            if (t == 0)
                report += TextFormat::fill("[Story] [stage=%d] [event=%d] テキスト：セリフ数がゼロ\n", s, e);
            // Independent of the two zero tests: 0 characters against 3 texts gives two lines, one
            // for the zero and one for the difference, while 0 against 0 gives two zero lines and
            // no difference.
            if (c != t)
                report +=
                    TextFormat::fill("[Story] [stage=%d] [event=%d] キャラ設定とテキストでセリフ数が違う "
                                     "[%ld]<>[%ld]\n",
                                     s, e, static_cast<unsigned long>(c), static_cast<unsigned long>(t));
        }
    }
    return report;
}

std::string DebugLayer::checkOP()
{
    const size_t c = ParamLoader::getStoryOpChara().size();
    const size_t t = ParamLoader::getStoryOpText().size();
    return c == t ? std::string()
                  : countLine("[OP] キャラ設定とテキストでセリフ数が違う [%ld]<>[%ld]\n", c, t);
}

std::string DebugLayer::checkEND()
{
    std::string report;
    // Endings count from 1 and the range goes one past MAX_ENDING. Only a difference is reported,
    // so an ending with both tables empty passes.
    for (int n = 1; n <= MAX_ENDING + 1; ++n) {
        const size_t c = ParamLoader::getStoryEndChara(n).size();
        const size_t t = ParamLoader::getStoryEndText(n).size();
        if (c != t)
            report += TextFormat::fill("[END][エンド=%d] キャラ設定とテキストでセリフ数が違う [%ld]<>[%ld]\n",
                                       n, static_cast<unsigned long>(c), static_cast<unsigned long>(t));
    }
    return report;
}

std::string DebugLayer::checkFork()
{
    std::string report;
    const size_t qa = ParamLoader::getForkQAText().size();
    // These texts are not compared with a partner table; their number must be exactly STAGE_EX +
    // 1.
    if (qa != static_cast<size_t>(STAGE_EX + 1))
        report += TextFormat::fill("[Fork(QA)] 質問回答テキスト：テキスト数が不正 数=[%ld]\n",
                                   static_cast<unsigned long>(qa));
    const size_t c = ParamLoader::getForkTalkParam().size();
    const size_t t = ParamLoader::getForkTalkText().size();
    if (c != t) report += countLine("[Fork(会話)] キャラ設定とテキストでセリフ数が違う [%ld]<>[%ld]\n", c, t);
    return report;
}
