#pragma once

#include "app/my_app.h"

class QWidget;

namespace veltora::app {

/// The application's start on the engine's view: initialises the default cloud app,
/// then shows the root view; when the initialisation fails, a view that says why.
class AppMain
{
public:
    /// Builds into `view` and answers the widget put there (MyApp or the error view). An
    /// existing embedded store is checked first, off the UI thread: meanwhile the
    /// progress view is there (and answered), and MyApp or the error view replaces it.
    static QWidget *run(QWidget *view, const RootViews &views = {});
};

} // namespace veltora::app
