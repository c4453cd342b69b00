#include "question_modules.h"

#include "admin_dashboard.h"
#include "panel_module.h"
#include "practice_exam_list_view.h"
#include "question_reports_view.h"
#include "question_upload_view.h"

namespace veltora::questions {

void QuestionModules::registerScreens()
{
    AdminDashboard::registerScreen(PanelModule::kQuestions,
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new QuestionUploadView(args.viewerRole, nullptr,
                                                                     args.staff);
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Soru Raporları"),
                                   [](const AdminDashboard::ScreenArgs &args) -> QWidget * {
                                       return new QuestionReportsView(args.staff);
                                   });
    AdminDashboard::registerScreen(QStringLiteral("Deneme Sınavı Yönetimi"),
                                   [](const AdminDashboard::ScreenArgs &) -> QWidget * {
                                       return new PracticeExamListView;
                                   });
}

} // namespace veltora::questions
