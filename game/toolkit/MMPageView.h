// The game's page view: pages turned by a sideways swipe, a page-turn
// listener that hears only sideways turns, and page-guide dots. The dots sit
// on the view itself, not on the scrolling pages, so they stay put while the
// pages move under them.
#pragma once

#include "engine/ui/PageView.h"

#include <functional>
#include <string>

class MMPageView : public engine::PageView {
public:
    enum MMEventType { MMEventType_TURNING = 0 };
    using MMPageViewEventListener = std::function<void(engine::Ref* sender, MMEventType type)>;
    // Tag of the first guide dot; dot i is TAG_PAGE_GUIDE + i.
    static constexpr int TAG_PAGE_GUIDE = 9888;

    static engine::RefPtr<MMPageView> create();
    bool init() override;
    std::string getDescription() const override { return "MMPageView"; }

    void addPgEventListener(MMPageViewEventListener listener) { pgListener_ = std::move(listener); }
    // 1 is the vertical direction.
    void setDirectionMMCustom(int direction);
    bool isLastDragDown() const { return lastDragDown_; }

    // Only with 2 or more pages: one dot per page centred on centreX, the
    // current one showing onImage.
    void initPageGuide(int current, const std::string& onImage, const std::string& offImage, float centreX,
                       float y, float spacing, int z);
    void updatePageGuide(int current);
    // Dot i, or null.
    engine::Node* getPageGuide(int i) const;

protected:
    bool scrollPages(engine::Vec2 offset) override;

private:
    MMPageViewEventListener pgListener_;
    std::string onImage_;
    std::string offImage_;
    bool lastDragDown_ = false;
};
