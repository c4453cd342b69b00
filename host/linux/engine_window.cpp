/*
 * Hosts the engine in a top-level window. onWindowCreated builds the view controller from the
 * project at the window's client size, attaches its view and reveals the window once the engine
 * draws its next frame. The destroy hook and the destructor release the controller, and window
 * events go to the controller before the base class sees them.
 */
#include "host/linux/engine_window.h"

#include <QEvent>
#include <QPointer>

#include <cstdio>

namespace veltora::host {

EngineWindow::EngineWindow(const engine::EngineProject &project)
    : m_project(project)
{}

EngineWindow::~EngineWindow()
{
    // Releasing the controller here shuts the engine down while this subclass still exists, before
    // the base destructor destroys the native window.
    m_viewController.reset();
}

bool EngineWindow::onWindowCreated()
{
    if (!TopLevelWindow::onWindowCreated())
        return false;
    const QRect client = clientRect();
    m_viewController.reset();
    m_viewController = engine::ViewController::create(client.width(), client.height(),
                                                      engine::Engine::create(m_project), this);
    if (!m_viewController || !m_viewController->engine() || !m_viewController->view()) {
        std::fputs("Failed to create view controller.\n", stderr);
        m_viewController.reset();
        return false;
    }
    attachContent(m_viewController->view());
    // The QPointer guards the callback: if the window is gone when the frame is drawn, nothing is
    // revealed.
    QPointer<EngineWindow> self(this);
    m_viewController->engine()->setNextFrameCallback([self] {
        if (self)
            self->reveal();
    });
    // A frame is pending even if the first one was drawn before the callback was armed.
    m_viewController->forceRedraw();
    return true;
}

void EngineWindow::onWindowDestroyed()
{
    // Shuts the view and the engine down.
    m_viewController.reset();
}

bool EngineWindow::handleWindowEvent(QEvent *event)
{
    if (m_viewController) {
        if (m_viewController->handleTopLevelEvent(this, event))
            return true;
        if (event->type() == QEvent::ApplicationFontChange)
            m_viewController->engine()->reloadSystemFonts();
    }
    return TopLevelWindow::handleWindowEvent(event);
}

} // namespace veltora::host
