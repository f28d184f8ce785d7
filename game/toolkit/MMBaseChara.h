// The base of the animated character holders. A holder keeps numbered
// entries, each a sprite (added to a layer the caller names, which need not
// be the holder) and, when built from a base picture name and a frame count,
// a looping frame animation that is not started until asked. Entries are
// numbered 0, 1, 2, ... in the order they were made; operations on a number
// that is no entry do nothing (and read as empty).
//
// It also carries a random wandering walk for an entry, which walks to
// getPosRandom and pauses now and then.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

class MMBaseChara : public engine::Layer {
public:
    // Tag of the wandering actions on an entry's sprite.
    static constexpr int ACTION_TAG_RANDOM_MOVE = 8100;

    MMBaseChara();
    ~MMBaseChara() override;
    bool init() override;

    // Target of the next wandering step of entry i.
    virtual engine::Vec2 getPosRandom(int i);

    // With frameCount < 2 the sprite is the frame name + ".png" and has no
    // animation; otherwise the frames are name + n + ".png" for n from
    // firstNo, frameCount of them. Returns the new entry number.
    int setChara(engine::Node* layer, const std::string& name, const engine::Vec2& pos,
                 const engine::Vec2& anchor, int frameCount, float delay, int z, int tag, float scale,
                 int firstNo);
    // Always animated, over all names in order; the last argument is unused.
    // An empty list makes no entry and returns -1.
    int setChara(engine::Node* layer, const std::vector<std::string>& names, const engine::Vec2& pos,
                 const engine::Vec2& anchor, float delay, int z, int tag, float scale, int unused);

    void startAnime(int i);
    // The sprite keeps the picture it shows.
    void stopAnime(int i);
    void stopAllActions(int i);
    void flipChara(bool flip, int i);
    void setCharaPos(const engine::Vec2& pos, int i);
    engine::Vec2 getCharaPos(int i) const;
    engine::Vec2 getAnchorPos(int i) const;
    void setCharaVisible(bool on, int i);
    bool isCharaVisible(int i) const;
    void replaceChara(const std::string& name, int i);
    engine::Sprite* getChara(int i) const;
    // point is in the coordinates of the sprite's parent.
    bool isTap(const engine::Vec2& point, int i) const;
    // Forgets every entry (the sprites stay in their layers); the next entry is 0 again.
    void removeCharaAnimeAll();

    void startRandomMove(int i);
    void stopRandomMove(int i);
    void randomMove(int i);
    void randomMoveNextAction(int i);
    void randomMoveDelay(int i);

    int getLastIndex() const { return lastIndex; }

protected:
    bool isEntry(int i) const;
    // Records a new entry and returns its number.
    int addEntry(engine::Node* layer, engine::RefPtr<engine::Sprite> sprite,
                 engine::RefPtr<engine::RepeatForever> anime, const engine::Vec2& pos,
                 const engine::Vec2& anchor, int z, int tag, float scale);

    // Empty where the entry has no animation.
    std::vector<engine::RefPtr<engine::RepeatForever>> animeList;
    std::vector<engine::RefPtr<engine::Sprite>> charaList;
    int lastIndex = -1;
    bool isRandomMove = false;
};
