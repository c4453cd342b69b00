#include "platform/engine/view_controller.h"

namespace veltora::engine {

std::unique_ptr<ViewController> ViewController::create(int width, int height,
                                                       std::unique_ptr<Engine> engine,
                                                       QWidget *parent)
{
    if (!engine)
        return {};
    std::unique_ptr<ViewController> controller(new ViewController);
    controller->m_engine = std::move(engine);
    // In its window before the application fills it: moving a filled view into a styled
    // window would style every widget in it again.
    auto *view = new EngineView(controller->m_engine.get(), parent);
    view->resize(qMax(1, width), qMax(1, height));
    controller->m_view = view;
    const int result = controller->m_engine->run(view);
    if (result != 0) {
        qCWarning(lcEngine) << "the application's entry answered" << result;
        return {};
    }
    // The application has built its first view; draw it.
    view->scheduleFrame();
    return controller;
}

ViewController::~ViewController()
{
    // The application's widgets go before the engine and its plug-ins.
    delete m_view.data();
    m_engine.reset();
}

bool ViewController::handleTopLevelEvent(QWidget *window, QEvent *event)
{
    return m_engine && m_engine->offerTopLevelEvent(window, event);
}

void ViewController::forceRedraw()
{
    if (m_view)
        m_view->scheduleFrame();
}

} // namespace veltora::engine
