/*
 * Checks the scene graph: draw order, transforms, cascading colour, entering and leaving the tree,
 * sprites and clipping. Most results are read from a DrawList, filled either by the director
 * drawing the running scene or by visiting a single sprite, so no pixels are needed. The sprite
 * tests add an atlas and two frames to the shared frame cache and empty the cache again
 * afterwards.
 */
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/ClippingRect.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/support/FrameDriver.h"

#include <cmath>
#include <vector>

using namespace engine;
using testsupport::runFrames;

namespace {

// Identifies layers by colour: addLayer() stores an id in the red channel and drawnIds() reads the
// ids back in drawing order. A test can then compare the whole order with a list of numbers.
class SceneGraph : public testsupport::EngineFixture {
protected:
    // Draws the running scene and returns the red channel of each quad: the id of each colour layer.
    std::vector<int> drawnIds()
    {
        DrawList list;
        director->drawScene(list);
        std::vector<int> ids;
        for (auto& c : list.commands())
            if (c.kind == DrawCommand::Kind::Quad) ids.push_back(c.color.r);
        return ids;
    }
    LayerColor* addLayer(Node* parent, int id, int z)
    {
        // The id goes through uint8_t, so it must lie in 0 to 255 to come back unchanged. It also
        // serves as the tag for getChildByTag().
        auto l = LayerColor::create(Color4B(uint8_t(id), 0, 0, 255), 10, 10);
        parent->addChild(l, z, id);
        // The parent's reference keeps the layer alive, so the raw pointer is good only while the
        // layer stays in the tree.
        return l.get();
    }
};

bool near(Vec2 a, Vec2 b)
{
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

} // namespace

TEST_F(SceneGraph, DrawOrderByZThenArrivalWithReorder)
{
    // Layer 2 has the lowest z. Layers 1 and 3 share z 0 and keep their order of arrival, and 4
    // comes last. Layer 3 draws its child 5 before itself and its child 6 after.
    addLayer(scene, 1, 0);
    addLayer(scene, 2, -1);
    LayerColor* three = addLayer(scene, 3, 0);
    LayerColor* four = addLayer(scene, 4, 1);
    addLayer(three, 5, -1); // under its parent
    addLayer(three, 6, 0);
    EXPECT_EQ(drawnIds(), (std::vector<int>{2, 1, 5, 3, 6, 4}));

    // Layer 3 now lies above layer 4 and takes 5 and 6 with it. Hiding 4 drops it from the list
    // without removing it from the scene.
    scene->reorderChild(three, 2);
    four->setVisible(false);
    EXPECT_EQ(drawnIds(), (std::vector<int>{2, 1, 5, 3, 6}));
    EXPECT_EQ(scene->getChildByTag(3), three);
    // The children 5 and 6 go with their parent.
    scene->removeChildByTag(3);
    EXPECT_EQ(scene->getChildByTag(3), nullptr);
    EXPECT_EQ(drawnIds(), (std::vector<int>{2, 1}));
}

TEST_F(SceneGraph, Transforms)
{
    // Each row maps a local point to a world point and back. Scaled about the anchor, (20, 10) is
    // (10, 5) from the centre, doubled to (20, 10) and added to (100, 100), giving (120, 110). In
    // the last row the unscaled box starts at (50, 50), so its anchor is at (60, 60); doubling the
    // distance of 10 puts the origin at (40, 40).
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scale, rotation;
        bool ignoreAnchor;
        Vec2 local, world;
    } cases[] = {
        {"anchor centre", {100, 100}, {0.5f, 0.5f}, {20, 10}, 1, 0, false, {0, 0}, {90, 95}},
        {"scaled about anchor", {100, 100}, {0.5f, 0.5f}, {20, 10}, 2, 0, false, {20, 10}, {120, 110}},
        {"turned 90 clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 90, false, {10, 0}, {0, -10}},
        {"origin placed", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 0, true, {0, 0}, {50, 50}},
        {"origin placed, scaled on anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 2, 0, true, {0, 0}, {40, 40}},
    };
    for (const auto& c : cases) {
        auto n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        auto parent = Node::create();
        // The offset makes the conversion pass through a parent as well. It is taken off again
        // below so that the table can ignore it.
        parent->setPosition(5, 5);
        parent->addChild(n);
        Vec2 w = n->convertToWorldSpace(c.local) - Vec2(5, 5);
        EXPECT_TRUE(near(w, c.world)) << c.name << ": " << w.x << "," << w.y;
        EXPECT_TRUE(near(n->convertToNodeSpace(c.world + Vec2(5, 5)), c.local)) << c.name;
    }
    auto box = Node::create();
    box->setContentSize({20, 10});
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(100, 100);
    box->setScale(2);
    // The scaled size is 40 x 20, and half of it lies left of and below the position: 100 - 20 =
    // 80 and 100 - 10 = 90.
    EXPECT_EQ(box->getBoundingBox(), Rect(80, 90, 40, 20));
}

TEST_F(SceneGraph, OpacityAndColourCascadeOnlyWhenEnabled)
{
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    parent->setColor({255, 0, 128});
    child->setOpacity(128);
    // Cascading is still off, so the child shows its own opacity only.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is a little over 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255); // the child does not cascade
    child->setCascadeOpacityEnabled(true);
    // The grandchild has full opacity of its own, so it takes over the child's displayed 64.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
}

TEST_F(SceneGraph, EnterAndExitFollowTheTree)
{
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    int ticks = 0;
    // Timers may be set before the node is in a scene; they wait until it runs.
    child->schedule([&](float) { ++ticks; }, "t");
    child->runAction(Sequence::create(nullptr)); // an empty sequence is harmless
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    runFrames(2);
    EXPECT_EQ(ticks, 2);
    // Passing false means exit without cleanup, so the timer is kept but stands still.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
    runFrames(2);
    EXPECT_EQ(ticks, 2);
    scene->addChild(parent);
    // The nodes stay in the scene here, so the lack of ticks comes from the dropped timers and not
    // from an exit.
    parent->cleanup(); // stops the child's timers too
    runFrames(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(child->isScheduled("t"));

    // A node cannot join a second parent or its own subtree.
    auto other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent.get());
    // Accepting this would make a cycle, as parent is already above child.
    child->addChild(parent);
    EXPECT_EQ(parent->getParent(), scene);
}

namespace {

// Supplies a 64 x 32 white atlas with an upright frame and a turned one, both registered in the
// shared frame cache. drawOne() visits a sprite directly, so the sprite needs no place in the
// scene.
class SpriteFixture : public SceneGraph {
protected:
    void SetUp() override
    {
        SceneGraph::SetUp();
        // The list of missing assets is shared between tests, and one test compares it as a whole.
        Log::clearMissingAssets();
        atlas = Texture::createWithImage(Image::filled(64, 32, 255, 255, 255, 255), "atlas.png");
        ASSERT_TRUE(atlas);
        SpriteFrameCache::getInstance().addSpriteFrame(
            SpriteFrame::create(atlas, Rect(16, 8, 20, 10), false, "plain.png"), "plain.png");
        // Stored turned clockwise: shown 10 wide and 20 high.
        SpriteFrameCache::getInstance().addSpriteFrame(
            SpriteFrame::create(atlas, Rect(40, 0, 20, 10), true, "turned.png"), "turned.png");
    }
    void TearDown() override
    {
        SpriteFrameCache::getInstance().removeSpriteFrames();
        SceneGraph::TearDown();
    }
    DrawCommand drawOne(Sprite* s)
    {
        DrawList list;
        s->visit(list, AffineTransform::identity());
        // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count is
        // recorded and an empty command stands in.
        EXPECT_EQ(list.size(), 1u);
        return list.size() ? list.commands()[0] : DrawCommand{};
    }
    RefPtr<Texture> atlas;
};

} // namespace

TEST_F(SpriteFixture, FramesRectsAndTextures)
{
    auto s = Sprite::createWithSpriteFrameName("plain.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    EXPECT_EQ(s->getDumpPicture(), "plain.png");
    s->setPosition(100, 100);
    DrawCommand cmd = drawOne(s);
    EXPECT_EQ(cmd.source, Rect(16, 8, 20, 10));
    // The centre anchor puts the 20 x 10 quad 10 to each side and 5 above and below (100, 100).
    EXPECT_EQ(cmd.corner[0], Vec2(90, 95));
    EXPECT_EQ(cmd.corner[3], Vec2(110, 105));

    // A rectangle on a frame-made sprite is relative to the frame.
    s->setTextureRect(Rect(2, 1, 5, 4));
    // The frame starts at (16, 8), so the offset (2, 1) lands on (18, 9) in the texture.
    EXPECT_EQ(s->getTextureRect(), Rect(18, 9, 5, 4));
    EXPECT_EQ(s->getContentSize(), Size(5, 4));
    // A new texture keeps the rectangle.
    auto other = Texture::createWithImage(Image::filled(64, 32, 0, 0, 0, 255), "other.png");
    s->setTexture(other);
    EXPECT_EQ(s->getTextureRect(), Rect(18, 9, 5, 4));
    EXPECT_EQ(drawOne(s).texture.get(), other.get());

    auto turned = Sprite::createWithSpriteFrameName("turned.png");
    EXPECT_EQ(turned->getContentSize(), Size(10, 20));
    // The top 5 rows of the shown picture are the rightmost 5 stored columns.
    turned->setTextureRect(Rect(0, 0, 10, 5));
    // The frame's stored columns run from 40 to 60, so the last five start at 55. Width and height
    // swap: 10 x 5 as shown is 5 x 10 as stored.
    EXPECT_EQ(turned->getTextureRect(), Rect(55, 0, 5, 10));

    auto fromTexture = Sprite::createWithTexture(atlas, Rect(0, 0, 8, 8));
    fromTexture->setFlippedX(true);
    fromTexture->setOpacity(100);
    fromTexture->setColor({10, 20, 30});
    DrawCommand flipped = drawOne(fromTexture);
    // The 8 x 8 sprite sits at the origin with a centre anchor, so corner 0 would be (-4, -4)
    // without the flip.
    EXPECT_EQ(flipped.corner[0], Vec2(4, -4)); // mirrored: the picture's left edge is drawn on the right
    EXPECT_EQ(flipped.color, Color4B(10, 20, 30, 100));
}

TEST_F(SpriteFixture, MissingFrameShowsThePlaceholderAndLogsOnce)
{
    // Two sprites ask for the same missing name, so a second log entry would be noticed.
    auto a = Sprite::createWithSpriteFrameName("nowhere.png");
    auto b = Sprite::createWithSpriteFrameName("nowhere.png");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getContentSize(), Size(64, 64));
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getDumpPicture(), "nowhere.png");
    EXPECT_EQ(Log::missingAssets(), std::vector<std::string>{"nowhere.png"});
    // Both sprites share one placeholder texture.
    EXPECT_EQ(drawOne(b).texture.get(), a->getTexture());
}

TEST_F(SceneGraph, ClippingRectWrapsItsChildren)
{
    auto clip = ClippingRect::create({100, 50});
    clip->setPosition(10, 20);
    scene->addChild(clip);
    addLayer(clip, 7, 0);
    DrawList list;
    director->drawScene(list);
    // One push, the layer's quad and one pop; the scene and the clip node add no quads themselves.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.commands()[0].kind, DrawCommand::Kind::PushClip);
    // The clip rectangle is moved by the node's position, not left in local coordinates.
    EXPECT_EQ(list.commands()[0].clip, Rect(10, 20, 100, 50));
    EXPECT_EQ(list.commands()[2].kind, DrawCommand::Kind::PopClip);
}
