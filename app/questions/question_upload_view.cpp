#include "question_upload_view.h"

#include "admin_header.h"
#include "bool_notifier.h"
#include "dark_theme.h"
#include "excel_import_page.h"
#include "manual_test_form.h"
#include "practice_test.h"
#include "question_tab_selector.h"
#include "test_list_view.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::questions {

QuestionUploadView::QuestionUploadView(const QString &viewerRole, QWidget *parent,
                                       const StaffContext &staff)
    : QWidget(parent)
    , m_viewerRole(viewerRole)
{
    const bool headManager = PracticeTest::isHeadManager(viewerRole);
    m_isSaving = new app::BoolNotifier(false, this);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, DarkTheme::background());
    setPalette(palette);

    auto column = new QVBoxLayout(this);
    column->setContentsMargins(32, 28, 32, 16);
    column->setSpacing(20);
    column->addWidget(new AdminHeader(
        {.title = QStringLiteral("Soru Bankası & Test Onayları"),
         .subtitle = headManager
                         ? QStringLiteral("Yeni testler oluşturun veya adminlerin onaya sunduğu "
                                          "testleri inceleyip onaylayın.")
                         : QStringLiteral("Yeni testler oluşturup yönetici onayına gönderin, "
                                          "durumlarını anlık izleyin."),
         .icon = QStringLiteral("auto_awesome_motion")},
        this));

    m_tabs = new QuestionTabSelector(headManager, [this](int index) { setSelectedTab(index); },
                                     this);
    column->addWidget(m_tabs);

    m_pages = new QStackedWidget(this);
    m_manual = new ManualTestForm(viewerRole, m_isSaving, m_pages);
    m_pages->addWidget(m_manual);
    m_excel = new ExcelImportPage(viewerRole, staff, m_pages);
    connect(m_excel, &ExcelImportPage::uploaded, this, [this] { setSelectedTab(2); });
    m_pages->addWidget(m_excel);
    m_list = new TestListView(viewerRole, m_isSaving, m_pages);
    m_pages->addWidget(m_list);
    column->addWidget(m_pages, 1);
    setSelectedTab(0);
}

QuestionUploadView::~QuestionUploadView() = default;

void QuestionUploadView::setSelectedTab(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_selectedTab = index;
    m_tabs->setSelectedTab(index);
    m_pages->setCurrentIndex(index);
}

} // namespace veltora::questions
