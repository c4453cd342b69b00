#pragma once

#include <QPointer>
#include <QWidget>

namespace veltora::engine {

class Engine;

/// The engine's view: the widget that the application builds its root view into.
/// Every frame painted in it, by itself or by the application's widgets, is reported
/// to the engine.
class EngineView : public QWidget
{
    Q_OBJECT
public:
    explicit EngineView(Engine *engine, QWidget *parent = nullptr);
    ~EngineView() override;

    /// Asks for a frame; while the view is not on screen only the view itself is drawn,
    /// off screen, so that a hidden window learns when its content is ready to be shown
    /// without drawing the application's widgets twice.
    void scheduleFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void drawPendingFrame();

    QPointer<Engine> m_engine;
    bool m_framePending = false;
};

} // namespace veltora::engine
