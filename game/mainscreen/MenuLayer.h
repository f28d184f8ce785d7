// The bottom menu of the main screen: it holds the menu buttons under their
// fixed tags and switches them together. The buttons listen for their own
// events; the menu listens for none.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

#include <string>

class MainMenuButton;

class MenuLayer : public engine::Layer {
public:
    static constexpr int TAG_EXP_LARGE = 0;
    static constexpr int TAG_GACHA = 1;
    static constexpr int TAG_SHOP = 2;
    static constexpr int TAG_DRESS = 3;
    static constexpr int TAG_DATA = 4;
    static constexpr int BUTTON_NUM = 5;
    static constexpr int Z_BUTTON = 10;

    MenuLayer();
    ~MenuLayer() override;
    bool init() override;
    std::string getDescription() const override { return "MenuLayer"; }

    // The buttons present, in tag order.
    void setMenuEnabled(bool on);
    void setMenuVisible(bool on);
    MainMenuButton* getMenuButton(int tag) const;
    // Puts a built button under its tag; an empty button is skipped.
    void addMenuButton(const engine::RefPtr<MainMenuButton>& button, int tag);

    void initCustomEvent();
    void removeCustomEvent();
};
