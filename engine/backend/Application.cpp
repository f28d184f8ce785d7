/*
 * Holds the current application and the requested context attributes at file level, where static
 * calls reach them.
 */
#include "engine/backend/Application.h"

namespace engine {

namespace {
Application* instance = nullptr;
ContextAttributes attributes;
} // namespace

Application::Application()
{
    instance = this;
}

Application::~Application()
{
    // An older instance must not clear the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance()
{
    return instance;
}

void Application::setContextAttributes(const ContextAttributes& a)
{
    attributes = a;
}

ContextAttributes Application::getContextAttributes()
{
    return attributes;
}

} // namespace engine
