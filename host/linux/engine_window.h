#pragma once

#include "host/linux/top_level_window.h"

#include "platform/engine/engine_project.h"
#include "platform/engine/view_controller.h"

#include <memory>

namespace veltora::host {

/// The main window: once its native window exists it creates the engine and its
/// view from the project, puts the view in as its content and shows itself when the
/// engine has drawn its first frame.
class EngineWindow : public TopLevelWindow
{
    Q_OBJECT
public:
    explicit EngineWindow(const engine::EngineProject &project);
    ~EngineWindow() override;

    engine::ViewController *viewController() const { return m_viewController.get(); }

protected:
    bool onWindowCreated() override;
    void onWindowDestroyed() override;
    bool handleWindowEvent(QEvent *event) override;

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_viewController;
};

} // namespace veltora::host
