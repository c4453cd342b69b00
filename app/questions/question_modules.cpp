/*
 * Registers the folder's three dashboard screens under their titles. Each one comes with a factory
 * that builds a new view from the screen arguments and passes no parent.
 */
#include "app/questions/question_modules.h"

#include "app/dashboard/admin_dashboard.h"
#include "app/dashboard/panel_module.h"
#include "app/questions/bank/question_upload_view.h"
#include "app/questions/practice_exams/practice_exam_list_view.h"
#include "app/questions/reports/question_reports_view.h"

namespace veltora::questions {

void QuestionModules::registerScreens()
{
    dashboard::AdminDashboard::registerScreen(dashboard::PanelModule::kQuestions,
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The question bank screen gets the viewer's role
                                                  // and the staff context, with a null parent.
                                                  return new QuestionUploadView(args.viewerRole,
                                                                                nullptr,
                                                                                args.staff);
                                              });
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Soru Raporları"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &args)
                                                  -> QWidget * {
                                                  // The reports view needs only the staff context.
                                                  return new QuestionReportsView(args.staff);
                                              });
    // The practice exam list takes no arguments, so the screen arguments are ignored.
    dashboard::AdminDashboard::registerScreen(QStringLiteral("Deneme Sınavı Yönetimi"),
                                              [](const dashboard::AdminDashboard::ScreenArgs &)
                                                  -> QWidget * { return new PracticeExamListView; });
}

} // namespace veltora::questions
