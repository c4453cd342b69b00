#include "question_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"
#include "question_upload_view.h"

namespace veltora::questions {

void QuestionModules::registerScreens()
{
    AdminDashboard::registerScreen(PanelModule::kQuestions,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new QuestionUploadView(args.viewerRole, nullptr,
                                                                     args.staff);
                                   });
}

} // namespace veltora::questions
