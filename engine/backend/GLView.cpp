/*
 * Holds the current view in a function-local static reference, which keeps that view alive until
 * setCurrent() replaces it; the frame size is asked of the director at each call.
 */
#include "engine/backend/GLView.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {
RefPtr<GLView>& currentView()
{
    static RefPtr<GLView> view;
    return view;
}
} // namespace

RefPtr<GLView> GLView::create(const std::string& title)
{
    return makeRef<GLView>(title);
}

bool GLView::init(const std::string& title)
{
    title_ = title;
    return true;
}

GLView* GLView::current()
{
    return currentView().get();
}

void GLView::setCurrent(GLView* view)
{
    currentView() = view;
}

Size GLView::getFrameSize() const
{
    return Director::getInstance()->getFrameSize();
}

} // namespace engine
