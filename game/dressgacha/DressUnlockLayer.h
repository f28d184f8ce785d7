// The overlay that announces outfits an ending has released. The dress-up
// scene lays it over itself when it opens while such outfits are still new:
// each new outfit's icon shows in turn while its padlock falls apart, then
// every new flag is cleared and saved at once and the overlay goes. Leaving
// the scene before the last icon keeps the flags, so the overlay plays again
// on the next visit. It takes no touches: the strip below stays usable.
#pragma once

#include "game/toolkit/MMBaseLayer.h"

#include <array>
#include <string>
#include <vector>

class DressUnlockLayer : public MMBaseLayer {
public:
    static constexpr const char* IMG_BACK = "dress_bg.png";
    static constexpr const char* IMG_BANNER = "dress_pop_banner.png";
    static constexpr const char* IMG_ICON = "dress_icon%02d.png";
    static constexpr const char* IMG_LOCK = "mai_ui_lock_%02d.png";

    static constexpr int Z_BACK = 10;
    static constexpr int Z_BANNER = 20;
    static constexpr int TAG_ICON = 0;
    static constexpr int Z_ICON = 30;
    // Padlock pieces on the icon: tags TAG_LOCK .. TAG_LOCK + 4.
    static constexpr int TAG_LOCK = 1;
    static constexpr int LOCK_PIECES = 5;
    static constexpr std::array<int, LOCK_PIECES> Z_LOCKS = {10, 20, 10, 10, 10};

    // The first icon waits this long before its padlock breaks.
    static constexpr float SEC_FIRST_WAIT = 1.0f;
    // Piece p starts SEC_PIECE_FIRST + SEC_PIECE_STEP * (p - 1) after the
    // break begins, falls PIECE_FALL points in SEC_PIECE_FALL, hides, and
    // reports SEC_PIECE_END later.
    static constexpr float SEC_PIECE_FIRST = 0.01f;
    static constexpr float SEC_PIECE_STEP = 0.1f;
    static constexpr float SEC_PIECE_FALL = 0.3f;
    static constexpr float SEC_PIECE_END = 0.5f;
    static constexpr float PIECE_FALL = 120.0f;

    // Whether row i of the outfit table was released by an ending and not
    // shown yet (rows that are free or always for sale never count).
    static bool isReleasedNew(int unlockType, int row);
    // Outfit ids (row + 1) of the released and new rows, in row order.
    static std::vector<int> releasedNewIds();

    DressUnlockLayer();
    ~DressUnlockLayer() override;
    bool init() override;
    std::string getDescription() const override { return "DressUnlockLayer"; }

    void checkUnlockDress();
    void initBackLayer();
    void setIcon(int k);
    void setLock();
    void startUnlock();
    void startUnlockAnime();
    void checkStartUnlock();
    void removeUnlockNew();
    // Nothing in the game calls it: the sequence removes the overlay itself.
    void closeUnlockLayer();

    engine::Sprite* getIcon() const;

    std::vector<int> unlockDressIds;
    int unlockIndex = 0;

private:
    void endPiece(int piece);
};
