#pragma once

#include "page_scaffold.h"

namespace veltora::app {
class BoolNotifier;
}

namespace veltora::questions {

class ManualTestForm;
class QuestionTabSelector;
class TestListView;

/// The question bank screen ("Soru Bankası"): the page header, the tab row with the
/// number of tests waiting for approval, and the chosen tab: manual entry, spreadsheet
/// import or the test list with its approvals. `viewerRole` is the role text the
/// dashboard hands over; exactly "yonetici" makes the viewer a head manager.
class QuestionUploadView : public PageScaffold
{
    Q_OBJECT

public:
    explicit QuestionUploadView(const QString &viewerRole, QWidget *parent = nullptr);
    ~QuestionUploadView() override;

    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int index);

    QuestionTabSelector *tabSelector() const { return m_tabs; }
    ManualTestForm *manualForm() const { return m_manual; }
    TestListView *testList() const { return m_list; }
    app::BoolNotifier *isSaving() const { return m_isSaving; }

private:
    QString m_viewerRole;
    int m_selectedTab = 0;
    app::BoolNotifier *m_isSaving = nullptr;
    QuestionTabSelector *m_tabs = nullptr;
    ManualTestForm *m_manual = nullptr;
    TestListView *m_list = nullptr;
};

} // namespace veltora::questions
