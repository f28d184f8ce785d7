// The scene navigator: every change of the running scene after start-up goes
// through it. Each move builds the screen's layer in a new scene, wraps it
// in a fade through black and pushes it, replaces the running scene with it,
// or pops back to the scene below. The moves that leave for a replay or an
// ending, and every return that builds a new main screen, first empty the
// texture cache (atlas frames keep their textures) and save the whole game
// state.
//
// The moves to the main screen are always there (game/root builds it, so
// that the services here name no screen). The other screens register a
// builder (see registerScreen) from GameApplication::registerScreens; a
// move to a screen that has none logs once and does nothing.
//
// A move asked for while a fade runs is ignored before anything is built or
// saved, so a double tap never builds a screen twice.
//
// The navigator is a node that is never added to the scene graph; its init
// enters it so that it counts as running.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <functional>
#include <string>

class TransScenes : public engine::Node {
public:
    enum TransType : int { TRANS_PUSH = 0, TRANS_REPLACE = 1, TRANS_POP = 2 };

    // The screens other issues build; main is not among them.
    enum class Screen : int { Ending, Databook, Dress, Gacha, Debug, DebugLog };
    struct ScreenFactory {
        // Makes the screen's layer, both init steps done, from up to three
        // request values (ending number; replay type, number, part).
        std::function<engine::RefPtr<engine::Node>(int a, int b, int c)> build;
        // Runs once the move has been asked for (the ending starts its story
        // while the fade plays); may be empty.
        std::function<void(engine::Node* layer, int a, int b, int c)> afterMove;
    };
    static void registerScreen(Screen screen, ScreenFactory factory);
    static bool isScreenRegistered(Screen screen);
    static void clearScreensForTests();

    static constexpr float TIME_FADE = 0.5f;
    static constexpr float TIME_FADE_ENDING = 0.1f;

    TransScenes();
    ~TransScenes() override;
    bool init() override;
    std::string getDescription() const override { return "TransScenes"; }

    // --- building blocks
    void transMainScene(TransType t, float d, int fromType);
    void transEndingScene(TransType t, float d, int n);
    void transDatabookScene(TransType t, float d, int a, int b, int c);
    void transDressScene(TransType t, float d);
    void transGachaScene(TransType t, float d);
    void transDebugScene(TransType t, float d);
    void transDebugLogScene(TransType t, float d);

    // --- the moves the game calls
    // Start-up only, before the navigator exists: uses nothing of the object.
    static void toInitScene();
    void initMainScene();
    void toMainSceneFromOther();
    void toMainSceneFromEnding();
    void toMainSceneFromMemory();
    void toEndingScene(int n);
    void toDatabookScene(int a, int b, int c);
    void toDressScene();
    void toGachaScene();
    void toDebugScene();
    void toDebugLogScene();
    void removeAllCacheData();

private:
    // Puts layer in a new scene and shows it through a fade of d seconds.
    static void showLayer(TransType t, float d, engine::Node* layer);
    static void popWithFade(float d);
    // False (and a log line) while a fade runs.
    static bool canMove(const char* what);
    // False (and one log line per screen) when the screen has no builder.
    static bool available(Screen screen);
    void transRegistered(Screen screen, TransType t, float d, int a, int b, int c);
};
