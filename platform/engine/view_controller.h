#pragma once

#include "platform/engine/engine.h"
#include "platform/engine/engine_view.h"

#include <memory>

class QEvent;
class QWidget;

namespace veltora::engine {

/// The engine together with its view. Destroying it shuts the view down first, then
/// the engine with its plug-ins.
class ViewController
{
public:
    /// Makes the view of the given size, inside `parent` when given, and runs the
    /// application on it. Answers null when there is no engine or the application's entry
    /// refuses to run.
    static std::unique_ptr<ViewController> create(int width, int height,
                                                  std::unique_ptr<Engine> engine,
                                                  QWidget *parent = nullptr);
    ~ViewController();

    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    Engine *engine() const { return m_engine.get(); }
    /// The view; the host puts it into its window, which then owns the widget's
    /// place but not its life: the controller deletes it.
    EngineView *view() const { return m_view; }

    /// Offers an event of the top-level window to the engine first. Answers whether
    /// the engine handled it.
    bool handleTopLevelEvent(QWidget *window, QEvent *event);
    /// Makes a frame pending even if nothing changed.
    void forceRedraw();

private:
    ViewController() = default;

    std::unique_ptr<Engine> m_engine;
    QPointer<EngineView> m_view;
};

} // namespace veltora::engine
