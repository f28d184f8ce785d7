// The game's one constants unit: build switches, the shape of the game,
// limits, timings, layout values, colours, asset names, event names and the
// settings that hold identifiers. Everything here is fixed when the game is
// built; nothing changes at run time. The player's own choices live in the
// game state (GameDM), the rest of the tuning in the asset tables.
#pragma once

#include "engine/base/Color.h"

#include <array>
#include <cstdint>

// Language id: 0 Japanese, 1 English, 2 Simplified Chinese, 3 Traditional
// Chinese, 4 Korean, 5 French, 6 Italian, 7 Spanish, 8 Thai; -1 in the game
// state means none chosen yet.
using LOCALIZE_LANG = int;

// --- Development switches and their alternative values (all off).
inline constexpr bool DEBUG_BTN_MAIN = false;
inline constexpr bool DEBUG_DB_FORCE_INIT = false;
inline constexpr bool DEBUG_LOG_ENABLED = false;
inline constexpr bool DEBUG_INFO_CHARA_TIME = false;
inline constexpr bool DEBUG_AD_CHARA_TIME = false;
inline constexpr bool DEBUG_MOVIE_TIME = false;
inline constexpr bool DEBUG_EXPL_RECOVER = false;
inline constexpr bool DEBUG_SHOW_SHAKE_COUNT = false;
inline constexpr bool DEBUG_AD_BANNER_INST_OFF = false;
inline constexpr bool MAX_EXP_LIMITED = false;
inline constexpr int MAX_EXP_LIMITED_COUNT = 100;
inline constexpr bool RECOVERY_TIME_ESA_L_LIMITED = false;
inline constexpr int RECOVERY_TIME_ESA_L_LIMITED_TIME = 30;
inline constexpr bool RECOVERY_TIME_GACHA_EVENT_LIMITED = false;
inline constexpr int HOUR_GACHA_RCOVER_DEBUG = 180;

// --- Languages offered and used; a switched-off language reads the English tables.
inline constexpr bool LANG_ZH_HANS_ENABLED = true;
inline constexpr bool LANG_ZH_HANT_ENABLED = true;
inline constexpr bool LANG_KR_ENABLED = true;
inline constexpr bool LANG_FR_ENABLED = false;
inline constexpr bool LANG_IT_ENABLED = false;
inline constexpr bool LANG_ES_ENABLED = false;
inline constexpr bool LANG_TH_ENABLED = false;

// --- Voice playback per situation.
inline constexpr bool VOICE_ENABLED_STORY = false;
inline constexpr bool VOICE_ENABLED_FORK = false;
inline constexpr bool VOICE_ENABLED_CHARA = false;

// --- Feature switches of the screens.
inline constexpr bool CHARA_SERIF_ENABLED = false;
inline constexpr bool MAIN_CHARA_HAIR_ENAVLED = true;
inline constexpr bool MAIN_CHARA_BODY_ANIMATION = false;
inline constexpr bool UPDATE_INFO_ENABLED = true;
inline constexpr bool TITLE_CHARA_VISIBLE = false;
inline constexpr bool TITLE_FUKIDASHI_VISIBLE = false;
inline constexpr bool TITLE_CHARA_FLIP = false;
inline constexpr bool UPPER_MENU_SC_ENABLED = true;
inline constexpr bool UPPER_MENU_SNS_ENABLED = true;
inline constexpr bool WEIBO_ZHS_ENABLED = false;
inline constexpr bool SNS_IMAGE_RIMITDD_01 = false;
inline constexpr bool AD_CHARA_ANIME_HIDE_EACH = false;

// --- Shape of the game, amounts and limits.
inline constexpr int STAGE_NORMAL = 8;
inline constexpr int STAGE_EX = 3;
inline constexpr int STAGE_ALL = 11;
inline constexpr int MAX_STAGE = 15;
inline constexpr int STAGE_STORY_NUM = 2;
inline constexpr int MAX_ENDING = 3;
inline constexpr int DRESS_CHARA_NUM = 1;
inline constexpr int MAX_FOOD_SPECIAL = 3;
inline constexpr int INIT_ITEM_GEM = 5;
inline constexpr int INIT_ITEM_MEDAL = 0;
inline constexpr int MAX_ITEM_GEM = 9999;
inline constexpr int MAX_ITEM_MEDAL = 99999;
inline constexpr int MAX_CHARA_TAP_COUNT = 999999999;
inline constexpr int COUNT_GACHA_MOVIE_REWARD = 2;
inline constexpr std::array<float, 1> EX_STORY_MEMORI_PER = {0.5f};
inline constexpr int EX_STORY_MEMORI_NUM = static_cast<int>(EX_STORY_MEMORI_PER.size());
// Outfits of the heroine (the rows of "db_dress_param") and days of the login
// streak: the game state never hands out a worn outfit or a streak day
// outside these.
inline constexpr int DRESS_NUM = 6;
inline constexpr int LOGIN_BONUS_DAY_NUM = 7;
// Volume levels run 0..VOLUME_LEVEL_MAX (off, low, full).
inline constexpr int VOLUME_LEVEL_MAX = 2;
// Food: pieces made when the main screen is built (and the most there can
// ever be), the floor cap of the timed fall, and the frames of a food picture.
inline constexpr int INIT_FOOD_NORMAL_INSTANS = 300;
inline constexpr int MAX_FOOD_NORMAL_FALL = 20;
inline constexpr int ANIME_NUM_ESA = 1;
// Experience of one food while the debug menu's unit switch is on.
inline constexpr int MAX_EXP_DEBUG_UNIT = 100;
// Gems for a watched video and for a post of the evolution popup.
inline constexpr int ITEM_NUM_MOVIE_RECOVERY = 3;
inline constexpr int ITEM_NUM_POST_TWITTER = 3;
// Pages of the help pager.
inline constexpr int MAX_HELP_PAGE = 4;
// The body blink pattern of the heroine (used only with MAIN_CHARA_BODY_ANIMATION).
inline constexpr int MAIN_CHARA_BODY_ANIMATION_PATTERN = 2;
// Endings: the medals of the clear reward that ends a run.
inline constexpr int CLEAR_MEDAL_NUM = 5000;

// --- Timers and intervals.
inline constexpr float SEC_SP_ESA_TIME = 3600.0f;
inline constexpr int HOUR_GACHA_RCOVER = 3;
// One piece of food falls this often while the floor has room.
inline constexpr float SEC_ESA_FALL_TIME = 2.5f;

// --- Interstitial chances.
inline constexpr float ODD_CLOSEPOP_INTERSTITIAL = 0.4f;
inline constexpr float ODD_CLOSESTORY_INTERSTITIAL = 1.0f;

// --- The popups' native-ad placements.
inline constexpr int NATIVE_AD_RESULT = 0;
inline constexpr int NATIVE_AD_EVOLUTION = 1;
inline constexpr int NATIVE_AD_INST = 2;

// --- Layout of the title screen (pixels from the screen centre) and its outline width.
inline constexpr float H_TITLE_START = -163.0f;
inline constexpr float H_TITLE_START_IPAD = -163.0f;
inline constexpr float TITLE_CHARA_X = -265.0f;
inline constexpr float TITLE_CHARA_Y = -262.0f;
inline constexpr float TITLE_FUKIDASHI_X = 148.0f;
inline constexpr float TITLE_FUKIDASHI_Y = 382.0f;
inline constexpr int SIZE_OUTLINE_TITLE_START = 5;

// --- Layout of the main screen and the stories (pixels; the reference point
// is given where each is used).
inline constexpr float EX_GAUGE_W_MAX = 648.0f;
inline constexpr float EX_GAUGE_W_LEFT = 11.0f;
inline constexpr float EX_GAUGE_W_RIGHT = 13.0f;
inline constexpr float CHARA_MINI_POS_X_CENTER_GAP = 23.0f;
inline constexpr float CHARA_MINI_POS_Y = -290.0f;
inline constexpr float CHARA_MINI_HEAD_X = 159.0f;
inline constexpr float CHARA_MINI_HEAD_Y = 328.0f;
inline constexpr float CHARA_MINI_HEAD_ANCHOR_X = 0.5f;
inline constexpr float CHARA_MINI_HEAD_ANCHOR_Y = 0.608f;
inline constexpr float CHARA_MINI_FACE_X = 160.0f;
inline constexpr float CHARA_MINI_FACE_Y = 270.0f;
inline constexpr float CHARA_MINI_ATTENTION_Y = 612.0f;
inline constexpr float CHARA_MINI_SERIF_Y = 507.0f;
inline constexpr float Y_STORY_CHARA_ADJUST = -168.0f;
inline constexpr float Y_STORY_IMAGE_ADJUST = 142.0f;

// --- Text colours.
inline constexpr engine::Color4B COLOR_TITLE_START = {255, 255, 255, 255};
inline constexpr engine::Color4B COLOR_TITLE_START_OUTLINE = {10, 27, 70, 255};
inline constexpr engine::Color3B COLOR_GENERAL_BTN_L_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_GENERAL_BTN_BUY_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_GENERAL_BTN_MOVIE_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_POPUP_ITEM_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_SHOP_POP_BALLOON_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_LOGIN_BONUS_TEXT = engine::Color3B::white();
inline constexpr engine::Color3B COLOR_STORY_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_HELP_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_GENERAL_BTN_S_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_QA_BTN_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_STORY_BTN_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_EXP_COUNTER_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_BUTTON_BALLOON_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_POPUP_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_POPUP_ITEM_NAME_NUM = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_SHOP_BALLOON_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_FUKIDASHI_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_SERIF_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_MOVIE_AD_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_INFO_COUNTER_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_UNLOCK_MEDAL_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_BONUS_COUNTDOWN_POP_TEXT = engine::Color3B::black();
inline constexpr engine::Color3B COLOR_DRESS_FLAME_TEXT = engine::Color3B::black();

// --- Sound and music files.
inline constexpr const char* SE_BUTTON01 = "se_btn.mp3";
inline constexpr const char* SE_EVOLUTION = "se_evolution.mp3";
inline constexpr const char* SE_SPEAK = "se_speak.mp3";
inline constexpr const char* SE_INFO_SPEAK = "se_info_speak.mp3";
inline constexpr const char* SE_AD_SPEAK = "se_ad_speak.mp3";
inline constexpr const char* SE_ESA_DROP = "se_esa_drop.mp3";
inline constexpr const char* SE_GACHA = "se_gacha.mp3";
inline constexpr const char* BGM_OPENING = "bgm_op.mp3";
// Story backgrounds: the opening's, then one per ending (true ending last).
inline constexpr std::array<const char*, 6> BG_TALKS = {"bg_talk02.png", "bg_talk01.png", "bg_talk01.png",
                                                        "bg_talk01.png", "bg_talk01.png", "bg_talk01.png"};
// Ending music in ending order; the four endings use the first four.
inline constexpr std::array<const char*, 7> BGM_ENDINGS = {"bgm_end1.mp3", "bgm_end2.mp3", "bgm_end3.mp3",
                                                           "bgm_end4.mp3", "bgm_end5.mp3", "bgm_end6.mp3",
                                                           "bgm_end7.mp3"};
// Picture prefixes of the characters who can be dressed (the heroine).
inline constexpr std::array<const char*, 1> DRESS_CHARAS = {"ab"};

// --- Fixed texts that are not in the text table.
inline constexpr const char* TXT_TITLE_START = "触摸开始";
// A story line with this text is a white-flash effect line.
inline constexpr const char* STORY_EFFECT_TAG = "<<effect>>";

// --- Local notifications: tags (what the app side knows them by), identifiers and group key.
inline constexpr int LOCAL_NOTIF_TAG_EXP_LARGE = 888888703;
inline constexpr const char* LOCAL_NOTIF_ID_EXP_LARGE = "AmbrExpLarge";
inline constexpr int LOCAL_NOTIF_TAG_ID_GACHA = 222222703;
inline constexpr const char* LOCAL_NOTIF_ID_GACHA = "AmbrGachaTime";
inline constexpr const char* LOCAL_NOTIF_KEY = "Ambrevale";

// --- Purchases: gem packs, their product ids (as in assets/iap/products.plist),
// the result codes of the unused second bridge, and the events to the shop.
inline constexpr int MAX_IAP_ITEM = 4;
inline constexpr std::array<const char*, MAX_IAP_ITEM> IN_APP_PURCHASE_IDS = {
    "c.v.ambrevale.01", "c.v.ambrevale.02", "c.v.ambrevale.03", "c.v.ambrevale.04"};
inline constexpr std::array<int, MAX_IAP_ITEM> PURCHASE_ITEM_NUMS = {5, 25, 150, 360};
inline constexpr int IAP_RTN_SUCCESS = 0;
inline constexpr int IAP_RTN_PURCHASING = 1;
inline constexpr int IAP_RTN_RESTORE = 2;
inline constexpr int IAP_RTN_ERROR_PURCHASE = -1;
inline constexpr const char* CALLBACK_IAP_PRICE_FOR_POP = "IAPPriceEndCallbackForPop";
inline constexpr const char* CALLBACK_IAP_FOR_POP = "IAPEndCallbackForPop";
inline constexpr const char* CALLBACK_IAP_RESTORE_FOR_POP = "IAPRestoreEndCallbackForPop";

// --- Custom events between the parts of the game.
inline constexpr const char* CUSTOM_EVENT_GAME_START = "ce_GameStart";
inline constexpr const char* CUSTOM_EVENT_GAME_STOP = "ce_GameStop";
inline constexpr const char* CUSTOM_EVENT_MAIN_BGM_PLAY = "ce_MainBgmPlay";
inline constexpr const char* CUSTOM_EVENT_START_BONUS_STAGE = "ce_StartBonusStage";
inline constexpr const char* CUSTOM_EVENT_MENU_ITEM_BALOON_ACTION = "ce_MenuItemBalloonAction";
inline constexpr const char* CUSTOM_EVENT_MENU_DATA_CHECK_SHOW_NEW = "ce_MenuDataCheckShowNew";
// The dress-up badge listens under the same name as the collection-book badge.
inline constexpr const char* CUSTOM_EVENT_MENU_DRESS_CHECK_SHOW_NEW = "ce_MenuDataCheckShowNew";
inline constexpr const char* CUSTOM_EVENT_SHOW_AD_INST_CLOSE_POP = "ce_ShowAdInstClosePop";
inline constexpr const char* CUSTOM_EVENT_EXPL_MENU_RECOVER = "ce_ExpLMenuRecover";
inline constexpr const char* CUSTOM_EVENT_EXPL_RECOVER_FROM_ITEM = "ce_ExpLRecoverFromItem";
inline constexpr const char* CUSTOM_EVENT_EXPL_RECOVER_FROM_MOVIE = "ce_ExpLRecoverFromMovie";
inline constexpr const char* CUSTOM_EVENT_CHECK_POP_EXPL_RECOVER_OPEN = "ce_CheckPopExpLRecoverOpen";
inline constexpr const char* CUSTOM_EVENT_EXP_COUNTER_ADD = "ce_ExpCounterAdd";
inline constexpr const char* CUSTOM_EVENT_EXP_COUNTER_ADD_SP = "ce_ExpCounterAddSp";
inline constexpr const char* CUSTOM_EVENT_EXP_COUNTER_UP_END = "ce_ExpCounterUpEnd";
inline constexpr const char* CUSTOM_EVENT_ESA_CHECK_RESHOW = "ce_EsaCheckReshow";
inline constexpr const char* CUSTOM_EVENT_POP_HELP_OPEN = "ce_PopHelpOpen";
inline constexpr const char* CUSTOM_EVENT_POP_ITEM_OPEN = "ce_PopItemOpen";
inline constexpr const char* CUSTOM_EVENT_POP_SHOP_OPEN = "ce_PopShopOpen";
inline constexpr const char* CUSTOM_EVENT_POP_GET_OPEN = "ce_PopGetOpen";
inline constexpr const char* CUSTOM_EVENT_POP_UNLOCK_OPEN = "ce_PopUnlockOpen";
inline constexpr const char* CUSTOM_EVENT_POP_UNLOCK_RESULT_OPEN = "ce_PopUnlockResultOpen";
inline constexpr const char* CUSTOM_EVENT_POP_OWNINST_OPEN = "ce_PopOwnInstOpen";
inline constexpr const char* CUSTOM_EVENT_POP_SERIES_WEB_OPEN = "ce_PopSeriesWebOpen";
// These two names are crossed over: the opener of the calendar popup is
// called "...ResultOpen" and the opener of its result popup "...BonusOpen".
inline constexpr const char* CUSTOM_EVENT_POP_LOGIN_BONUS_OPEN = "ce_PopLoginBonusResultOpen";
inline constexpr const char* CUSTOM_EVENT_POP_LOGIN_BONUS_RESULT_OPEN = "ce_PopLoginBonusOpen";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_HELP = "ce_EenuMainHelp";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_SETTING = "ce_EenuMainTwitter";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_SC = "ce_EenuMainSc";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_EXPL = "ce_EenuMainExpL";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_SHOP = "ce_EenuMainShop";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_DATA = "ce_EenuMainData";
inline constexpr const char* CUSTOM_EVENT_MENU_MAIN_DEBUG = "ce_EenuMainDebug";
inline constexpr const char* CUSTOM_EVENT_COUNT_POP_INFO = "ce_CountPopInfo";
inline constexpr const char* CUSTOM_EVENT_INFOCHARA_SHOW_CANCEL = "ce_InfoCharaShowCancel";
inline constexpr const char* CUSTOM_EVENT_ADCHARA_SHOW_CANCEL = "ce_AdCharaShowCancel";
inline constexpr const char* CUSTOM_EVENT_CHECK_LOGIN_BONUS = "ce_CheckLogiBonus";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_SHOP_BUTTON = "ce_MovieCompleteShopButton";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_EVOLUTION_POP = "ce_MovieCompleteEvolutionPop";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_EXPL_RECOVER = "ce_MovieCompleteExpLRecover";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_INFO_CHARA = "ce_MovieCompleteInfoChara";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_AD_CHARA = "ce_MovieCompleteAdChara";
inline constexpr const char* CUSTOM_EVENT_MOVIE_COMPLETE_GACHA = "ce_MovieCompleteGacha";
inline constexpr const char* CUSTOM_EVENT_MOVIE_LOADED = "ce_MovieLoaded";
inline constexpr const char* CUSTOM_EVENT_TWITTER_COMPLETE_EVOLUTION = "ce_TwitterCompleteEvolution";
inline constexpr const char* CUSTOM_EVENT_TWITTER_COMPLETE_INFOCHARA = "ce_TwitterCompleteInfoChara";
inline constexpr const char* CUSTOM_EVENT_TWITTER_COMPLETE_NADENADE = "ce_TwitterCompleteNadeNade";
inline constexpr const char* CUSTOM_EVENT_TRANS_DRESS_SCENE = "ce_TransDressScene";
inline constexpr const char* CUSTOM_EVENT_TRANS_GACHA_SCENE = "ce_TransGachaScene";
inline constexpr const char* CUSTOM_EVENT_TRANS_DATABOOK_SCENE = "ce_TransDatabookScene";
// The app came back from the background: a rewarded video that has not
// answered by then is taken as closed.
inline constexpr const char* CUSTOM_EVENT_APP_FOREGROUND = "ce_AppForeground";

// --- Web addresses. Only the store page, the privacy page, the promotion
// pages and the three promoted apps are opened on this platform.
inline constexpr const char* URL_ANDROID_STORE = "https://store.ambrevale.example/app/ambrevale";
inline constexpr const char* URL_ALL_STORE_SERIES_AND = "https://ambrevale.example/store/series";
inline constexpr const char* URL_ANDROID_OWN_AD = "https://ambrevale.example/promo";
inline constexpr const char* URL_ANDROID_BANNER01 = "https://store.ambrevale.example/app/app01";
inline constexpr const char* URL_ANDROID_BANNER02 = "https://store.ambrevale.example/app/app02";
inline constexpr const char* URL_ANDROID_BANNER03 = "https://store.ambrevale.example/app/app03";
inline constexpr const char* URL_PRIVACY_POLICY = "https://ambrevale.example/privacy";
inline constexpr const char* URL_IOS_STORE = "https://ambrevale.example/store-other/ambrevale";
inline constexpr const char* URL_IOS_STORE_SERIES = "https://ambrevale.example/store-other/series";
inline constexpr const char* URL_IOS_OWN_AD = "https://ambrevale.example/promo-other";
inline constexpr const char* URL_IOS_BANNER01 = "https://ambrevale.example/store-other/app01";
inline constexpr const char* URL_IOS_BANNER02 = "https://ambrevale.example/store-other/app02";
inline constexpr const char* URL_IOS_BANNER03 = "https://ambrevale.example/store-other/app03";
inline constexpr const char* URL_ANDROID_STORE_SERIES = "https://ambrevale.example/store/series-list";
inline constexpr const char* URL_ALL_STORE_SERIES = "https://ambrevale.example/series";
// The app store's web host: links to it (or to a name under it) leave the
// promotion pages for the store, every other page stays in the view.
inline constexpr const char* STORE_WEB_HOST = "store.ambrevale.example";

// --- Ad identifiers (our own stand-in values; the desktop ad services accept any).
inline constexpr const char* UNITYADS_GAME_ID_MOVIE = "7030001";
inline constexpr const char* UNITYADS_AD_ID_MOVIE = "rewardedVideo";
inline constexpr const char* UNITYADS_AD_ID_INST = "interstitial";
inline constexpr const char* ADFURI_MOVIE_ID = "5e1a9c3b7d2f4a6081b3c5d7";
inline constexpr const char* ADFURI_NATIVE_ID = "6f2b0d4c8e3a5b7192c4d6e8";
inline constexpr const char* ADFURI_BANNER_ID = "";
inline constexpr const char* ADFURI_INST_ID = "";
inline constexpr const char* AD_ADSTIR_MEDIA_ID = "AMBR0001";
inline constexpr const char* AD_ADMOB_IS_UNIT_ID01 = "ambrevale-interstitial-01";
inline constexpr const char* AD_ADMOB_BANNER_UNIT_ID01 = "ambrevale-banner-01";
inline constexpr const char* AD_ADMOB_IS_TEST_ID = "ambrevale-interstitial-test";
inline constexpr const char* AD_ADMOB_BANNER_TEST_ID = "ambrevale-banner-test";
inline constexpr const char* AD_ADMOB_IS_UNIT_ID_DEBUG = AD_ADMOB_IS_TEST_ID;
inline constexpr const char* AD_ADMOB_BANNER_UNIT_ID01_DEBUG = AD_ADMOB_BANNER_TEST_ID;
inline constexpr const char* AD_ADMOB_BANNER_UNIT_ID02_DEBUG = AD_ADMOB_BANNER_TEST_ID;

// --- The texture-atlas key in four 32-bit parts. The values come from the
// build (AMBREVALE_TEP1..4) and are defined in GameConst.cpp only, so that
// no source or header holds them. Never log them.
extern const uint32_t TEP1;
extern const uint32_t TEP2;
extern const uint32_t TEP3;
extern const uint32_t TEP4;

// toolkit: widget factories
// Title sizes of the text buttons.
inline constexpr float SIZE_BTN_FONT = 32.0f;
inline constexpr float FONT_SIZE_QA_ANSWER = 32.0f;

// toolkit: persistent interval timers
// Ids of the persistent interval timers; each names its start in the
// key-value store as "TimeNo" followed by the id. The two gacha buttons share one.
inline constexpr int MMTIMER_NO_SP_FOOD = 6;
inline constexpr int MMTIMER_NO_GACHA_EVENT = 7;
inline constexpr int MMTIMER_NO_MOVIE_SHOP = 12;
inline constexpr int MMTIMER_NO_INFO_CHARA = 20;
inline constexpr int MMTIMER_EXPL_RECOVER = 31;
inline constexpr int MMTIMER_NO_AD_CHARA = 40;
// Their intervals in seconds (the owners convert them to whole seconds).
inline constexpr float SEC_SHOP_MOVIE_RECOVERY = 300.0f;
inline constexpr float SEC_SHOW_INFO_CHARA = 1800.0f;
inline constexpr float SEC_RESHOW_INFO_CHARA = 90.0f;
inline constexpr float SEC_HIDE_INFO_CHARA = 20.0f;
inline constexpr float SEC_EXP_L_RECOVERY = 900.0f;
inline constexpr float SEC_SHOW_AD_CHARA = 600.0f;
inline constexpr float SEC_RESHOW_AD_CHARA = 90.0f;

// gacha: free play, video plays and the prize reveal
// Seconds from one free play to the next (the notification waits as long).
inline constexpr int SEC_GACHA_RECOVER = RECOVERY_TIME_GACHA_EVENT_LIMITED
                                             ? HOUR_GACHA_RCOVER_DEBUG
                                             : static_cast<int>(HOUR_GACHA_RCOVER * 3600.0f);
// A rewarded video still unanswered this long after the app came back counts as closed.
inline constexpr float SEC_GACHA_MOVIE_FOREGROUND_GRACE = 1.0f;
// Prize ranks run from 0 (best) to 5; the reveal counts its effects down from the top.
inline constexpr int GACHA_RANK_MIN = 0;
inline constexpr int GACHA_RANK_MAX = 5;
// The debug switch's even draw needs this many prize rows.
inline constexpr int GACHA_EVEN_ROWS = 5;

// main screen: bottom menu layout (pixels from the screen centre)
inline constexpr float W_GAP_MAIN_MENU = 136.0f;
inline constexpr float H_MAIN_MENU = -578.0f;

// mainscreen: special food and its refill
// Gems for a full refill of the special food, the debug length of the video
// refill's cool-down.
inline constexpr int ITEM_NUM_RECOVERY_EXP_L = 3;
inline constexpr float SEC_EXP_L_RECOVERY_DEBUG = 120.0f;
// The visitor figure's x in the popups where it talks to the player.
inline constexpr float W_INFO_POP_CHARA = 116.0f;

// dressgacha: gem shop
// The debug length of the shop video's cool-down.
inline constexpr float SEC_SHOP_MOVIE_RECOVERY_DEBUG = 120.0f;

// dressgacha: dress-up scene
// The heroine's full figure there: offset from the screen centre, scale, the
// plain outfit's body and the three faces (normal, pleased, let down).
inline constexpr float DRESS_SCENE_CHARA_X_GAP = -7.0f;
inline constexpr float DRESS_SCENE_CHARA_Y_GAP = -34.0f;
inline constexpr float DRESS_SCENE_CHARA_SCALE = 0.8f;
inline constexpr const char* DRESS_SCENE_CHARA_BODY = "ab_01_a";
inline constexpr const char* DRESS_SCENE_CHARA_FACE_NORMAL = "ab_01";
inline constexpr const char* DRESS_SCENE_CHARA_FACE_SCCESS = "ab_03";
inline constexpr const char* DRESS_SCENE_CHARA_FACE_FAILED = "ab_11";

// dressgacha: store purchases already credited
// The game state remembers the latest purchases whose gems it credited, by
// purchase id, so that a store that reports one purchase again (even after a
// restart) pays nothing more. A store repeats a report within moments, so a
// short list is plenty and keeps the save small.
inline constexpr int MAX_PURCHASE_PAID_IDS = 32;

// rewards: the visiting characters and their offers
// The info visitor: its figures, where it stands and its offer icon (in the
// idle figure's own coordinates), and how often each figure is drawn.
inline constexpr int MAX_INFO_CHARA_NUM = 3;
inline constexpr float X_INFO_CHARA_ICON = 302.8f;
inline constexpr float Y_INFO_CHARA_ICON = 103.6f;
inline constexpr float Y_INFO_CHARA_GAP = -366.0f;
inline constexpr std::array<float, MAX_INFO_CHARA_NUM> ADDS_INFO_CHARA_NUM = {0.97f, 0.025f, 0.005f};
// The info figure as a decoration inside popups (its place there is W_INFO_POP_CHARA).
inline constexpr float SCALE_CHARA_INFO_POUP = 0.8f;
// The ad visitor: where it pops in (from the screen centre) and its picture animation.
inline constexpr float X_AD_CHARA_GAP = -244.5f;
inline constexpr float Y_AD_CHARA_GAP = 249.0f;
inline constexpr float SEC_AD_CHARA_ANIME_KOMA = 0.3f;
inline constexpr int MAX_AD_CHARA_ANIME_KOMA = 8;
inline constexpr int MAX_AD_CHARA_ANIME_TIMES = 3;
// Waits of the visitors (seconds): the debug values apply only with the
// development switches above.
inline constexpr float SEC_SHOW_INFO_CHARA_DEBUG = 60.0f;
inline constexpr float SEC_RESHOW_INFO_CHARA_DEBUG = 10.0f;
inline constexpr float SEC_SHOW_AD_CHARA_DEBUG = 60.0f;
inline constexpr float SEC_RESHOW_AD_CHARA_DEBUG = 30.0f;
inline constexpr float SEC_RELOAD_AD_CHARA = 10.0f;

// rewards: the daily login bonus
// A game day begins at this local hour; two checks closer than the cool time
// never grant twice.
inline constexpr int HOUE_DATE_CHANGE = 5;
inline constexpr int SEC_DATE_CHANGE_COOL_TIME = 900;

// mainscreen: the bonus stage
// Gems one bonus stage costs, and how long its shaking lasts.
inline constexpr int ITEM_NUM_PLAY_BONUSSTAGE = 5;
inline constexpr float SEC_BONUS_TIME = 10.0f;
// The shake counter of the developer build (DEBUG_SHOW_SHAKE_COUNT).
inline constexpr const char* TXT_DEBUG_SHAKE_COUNT = "シェイク[ %d ]回";

// story: collection book and medal unlock
// One gem makes up this many missing medals.
inline constexpr int GEM_MEDAL_EXCHANGE_RATE = 100;
// The keys a purchase names the opening, the branching scene and the
// endings by; a stage story goes by its stage number (1..STAGE_ALL).
inline constexpr int UNLOCK_DATABOOK_PARAM_OP = 100;
inline constexpr int UNLOCK_DATABOOK_PARAM_FORK = 200;
inline constexpr int UNLOCK_DATABOOK_PARAM_END = 300;
// The title of a book entry that has not been reached yet.
inline constexpr const char* TXT_LIST_NO_TITLE = "??????";

// story: branching question
// Size of the question above the answers.
inline constexpr float FONT_SIZE_QA_QUESTION = 40.0f;

// front: settings, language, promotion, cloud backup and debug tools
// The slanted track of a settings slider: this long, and the left end this
// much higher than the right.
inline constexpr float SETTING_SLIDER_LENGTH = 368.0f;
inline constexpr float SETTING_SLIDER_RISE = 24.0f;
// Levels of the volume sliders and of the notification switch.
inline constexpr int SETTING_VOLUME_LEVELS = 3;
inline constexpr int SETTING_NOTIF_LEVELS = 2;
// The real close button of the house-ad frame comes after this wait.
inline constexpr float OWN_INST_CLOSE_DELAY = 4.0f;
// The parameter checker reports this long after it starts.
inline constexpr float DEBUG_CHECK_DELAY = 1.0f;
