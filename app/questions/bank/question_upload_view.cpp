/*
 * Assembles the question bank screen: the header scaffold, the tab selector and three stacked
 * pages, namely the manual form, the spreadsheet import and the test list. The pages are added in
 * tab order, so a tab index is also a page index. The manual form and the list share one saving
 * flag. A finished import switches to the list. On a role change both forms get the new role; only
 * when head-manager status flips are the subtitle, the tab labels and the whole list rebuilt, and
 * the old list is deleted once no open dialog can still reach it.
 */
#include "app/questions/bank/question_upload_view.h"

#include "app/questions/bank/excel_import_page.h"
#include "app/questions/bank/manual_test_form.h"
#include "app/questions/bank/question_tab_selector.h"
#include "app/questions/bank/test_list_view.h"
#include "app/questions/practice_test.h"
#include "app/session/bool_notifier.h"

#include "app/ui/admin_header.h"
#include "app/ui/modal_sheet.h"

#include <QStackedWidget>

#include <memory>

namespace veltora::questions {

namespace {

// Only the subtitle depends on the role, and viewerChanged reuses this to set it again.
ui::PageScaffold::Params scaffoldFor(bool headManager)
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
                                       const dashboard::StaffContext &staff)
    : ui::PageScaffold(scaffoldFor(PracticeTest::isHeadManager(viewerRole)), parent)
    , m_viewerRole(viewerRole)
    , m_staff(staff)
{
    const bool headManager = PracticeTest::isHeadManager(viewerRole);
    m_isSaving = new session::BoolNotifier(false, this);

    // The tab row shows the number of tests waiting for approval on the list tab.
    m_tabs = new QuestionTabSelector(
        headManager, [this](int index) { setSelectedTab(index); }, this);
    setTabRow(m_tabs);

    m_manual = new ManualTestForm(viewerRole, staff, m_isSaving, pages());
    addPage(m_manual);
    m_excel = new ExcelImportPage(viewerRole, staff, pages());
    // Page 2 is the test list.
    connect(m_excel, &ExcelImportPage::uploaded, this, [this] { setSelectedTab(2); });
    addPage(m_excel);
    // Page order must match the tab order: manual 0, import 1, list 2.
    m_list = makeTestList();
    addPage(m_list);
    setSelectedTab(0);
}

QuestionUploadView::~QuestionUploadView() = default;

TestListView *QuestionUploadView::makeTestList()
{
    // The list gets a copy of the staff member with the current viewer role put in its role field.
    dashboard::StaffContext staff = m_staff;
    staff.role = m_viewerRole;
    return new TestListView(staff, m_isSaving, pages());
}

void QuestionUploadView::viewerChanged(const QString &role, const QMap<QString, bool> &)
{
    const bool wasHeadManager = PracticeTest::isHeadManager(m_viewerRole);
    m_viewerRole = role;
    m_staff.role = role;
    const bool headManager = PracticeTest::isHeadManager(role);
    // The forms keep their inputs and follow the role from their next save.
    m_manual->setViewerRole(role);
    m_excel->setViewerRole(role);
    // Head-manager status is unchanged, so the list, labels and subtitle already fit.
    if (headManager == wasHeadManager)
        return;
    header()->setSubtitle(scaffoldFor(headManager).subtitle);
    m_tabs->setHeadManager(headManager);
    // The list shows other tests and other actions to a head manager: it is made again
    // on the chosen filter, in the same place.
    TestListView *previous = m_list;
    const QString filter = previous->statusFilter();
    const int index = pages()->indexOf(previous);
    m_list = makeTestList();
    m_list->setStatusFilter(filter);
    // The new list is inserted at the old index before the old one is removed, so it takes the
    // same place.
    pages()->insertWidget(index, m_list);
    pages()->removeWidget(previous);
    // The removed list is hidden so it cannot show while it waits for deletion.
    previous->hide();
    // The swap may move the stack's current page, so the remembered tab is shown again.
    setCurrentPage(m_selectedTab);
    retire(previous);
}

void QuestionUploadView::retire(TestListView *list)
{
    const QList<ui::ModalSheet *> open = ui::ModalSheet::openSheets(this);
    if (open.isEmpty()) {
        // No sheet is open, so nothing can still call into the list; it goes at the next event
        // loop turn.
        list->deleteLater();
        return;
    }
    // Looked at again when one of them goes: a dialog may open the next one as it closes.
    QPointer<TestListView> held(list);
    // Only the first destroyed sheet acts, and it runs retire again, which looks at the sheets
    // still open. The QPointer skips a list that is already gone.
    auto handled = std::make_shared<bool>(false);
    for (ui::ModalSheet *sheet : open) {
        connect(sheet, &QObject::destroyed, this, [this, held, handled] {
            if (*handled || !held)
                return;
            *handled = true;
            retire(held);
        });
    }
}

void QuestionUploadView::setSelectedTab(int index)
{
    // An out-of-range index changes nothing, neither the stored tab nor the marks.
    if (index < 0 || index >= pages()->count())
        return;
    m_selectedTab = index;
    m_tabs->setSelectedTab(index);
    setCurrentPage(index);
}

} // namespace veltora::questions
