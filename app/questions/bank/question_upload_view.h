#pragma once

#include "app/dashboard/staff_context.h"
#include "app/dashboard/viewer_aware_screen.h"
#include "app/ui/page_scaffold.h"

#include <QPointer>

namespace veltora::session {
class BoolNotifier;
} // namespace veltora::session

namespace veltora::questions {

class ExcelImportPage;
class ManualTestForm;
class QuestionTabSelector;
class TestListView;

/// The question bank screen ("Soru Bankası"): the page header, the tab row with the
/// number of tests waiting for approval, and the chosen tab: manual entry, spreadsheet
/// import or the test list with its approvals. `viewerRole` is the role text the
/// dashboard hands over; exactly "yonetici" makes the viewer a head manager. `staff` is
/// the signed-in staff member, the author of imported tests. A role change while it is
/// open keeps what was typed and picked; the screen then acts for the new role.
class QuestionUploadView : public ui::PageScaffold, public dashboard::ViewerAwareScreen
{
    Q_OBJECT

public:
    explicit QuestionUploadView(const QString &viewerRole, QWidget *parent = nullptr,
                                const dashboard::StaffContext &staff = {});
    ~QuestionUploadView() override;

    QString viewerRole() const { return m_viewerRole; }
    void viewerChanged(const QString &role, const QMap<QString, bool> &permissions) override;

    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int index);

    QuestionTabSelector *tabSelector() const { return m_tabs; }
    ManualTestForm *manualForm() const { return m_manual; }
    ExcelImportPage *excelImport() const { return m_excel; }
    TestListView *testList() const { return m_list; }
    session::BoolNotifier *isSaving() const { return m_isSaving; }

private:
    TestListView *makeTestList();
    /// Deletes a test list that was replaced once the dialogs open now, which it may
    /// have opened and whose buttons reach it, are closed.
    void retire(TestListView *list);

    QString m_viewerRole;
    dashboard::StaffContext m_staff;
    int m_selectedTab = 0;
    session::BoolNotifier *m_isSaving = nullptr;
    QuestionTabSelector *m_tabs = nullptr;
    ManualTestForm *m_manual = nullptr;
    ExcelImportPage *m_excel = nullptr;
    TestListView *m_list = nullptr;
};

} // namespace veltora::questions
