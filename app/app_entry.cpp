// The entry of the application library, called by the engine on its view.

#include "app_main.h"

#include "engine_api.h"
#include "question_bank_module.h"

#include <QApplication>
#include <QWidget>

extern "C" Q_DECL_EXPORT int veltora_app_main(const VeltoraEngineApi *api, int argc,
                                              const char *const *argv)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv) // the application defines no options
    if (!api || api->structSize < sizeof(VeltoraEngineApi) || !api->view
        || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 1;
    veltora::questions::QuestionBankModule::registerScreen();
    veltora::app::AppMain::run(static_cast<QWidget *>(api->view));
    return 0;
}
