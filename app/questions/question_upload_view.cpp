/*
 * Assembles the question bank page: a tab row over three stacked pages, with manual entry at index
 * 0, spreadsheet import at 1 and the test list at 2. One saving flag is shared by the manual form
 * and the list. Every tab change goes through setSelectedTab, which keeps the tab row and the
 * visible page in step.
 */
#include "question_upload_view.h"

#include "bool_notifier.h"
#include "excel_import_page.h"
#include "manual_test_form.h"
#include "practice_test.h"
#include "question_tab_selector.h"
#include "test_list_view.h"

#include <QStackedWidget>

namespace veltora::questions {

namespace {

PageScaffold::Params scaffoldFor(bool headManager)
{
    return {.title = QStringLiteral("Soru Bankası & Test Onayları"),
            .subtitle = headManager
                            ? QStringLiteral("Yeni testler oluşturun veya adminlerin onaya sunduğu "
                                             "testleri inceleyip onaylayın.")
                            : QStringLiteral("Yeni testler oluşturup yönetici onayına gönderin, "
                                             "durumlarını anlık izleyin."),
            .icon = QStringLiteral("auto_awesome_motion")};
}

} // namespace

QuestionUploadView::QuestionUploadView(const QString &viewerRole, QWidget *parent,
                                       const StaffContext &staff)
    : PageScaffold(scaffoldFor(PracticeTest::isHeadManager(viewerRole)), parent)
    , m_viewerRole(viewerRole)
{
    // Checked again here, because the base class was already built from its own check in the
    // initializer list.
    const bool headManager = PracticeTest::isHeadManager(viewerRole);
    m_isSaving = new app::BoolNotifier(false, this);

    // The tab row shows the number of tests waiting for approval on the list tab.
    m_tabs = new QuestionTabSelector(headManager, [this](int index) { setSelectedTab(index); },
                                     this);
    setTabRow(m_tabs);

    m_manual = new ManualTestForm(viewerRole, m_isSaving, pages());
    addPage(m_manual);
    m_excel = new ExcelImportPage(viewerRole, staff, pages());
    // A finished import switches to the list tab, which is index 2 by the order in which the pages
    // are added.
    connect(m_excel, &ExcelImportPage::uploaded, this, [this] { setSelectedTab(2); });
    addPage(m_excel);
    m_list = new TestListView(viewerRole, m_isSaving, pages());
    m_list->setStaff(staff);
    addPage(m_list);
    setSelectedTab(0);
}

QuestionUploadView::~QuestionUploadView() = default;

void QuestionUploadView::setSelectedTab(int index)
{
    // An index outside the stacked pages is ignored, leaving the tab, the page and the stored
    // index as they were.
    if (index < 0 || index >= pages()->count())
        return;
    m_selectedTab = index;
    m_tabs->setSelectedTab(index);
    setCurrentPage(index);
}

} // namespace veltora::questions
