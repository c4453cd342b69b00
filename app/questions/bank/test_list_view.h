#pragma once

#include "app/dashboard/staff_context.h"
#include "app/questions/practice_test.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class QProgressBar;
class QPushButton;

namespace veltora::ui {
class CardListView;
class FilterChip;
class FilterChipRow;
class LiveListModel;
} // namespace veltora::ui

namespace veltora::session {
class BoolNotifier;
} // namespace veltora::session

namespace veltora {
namespace firestore {
class DocumentSnapshot;
}
} // namespace veltora

namespace veltora::questions {

class EditTestDialog;
class TestApprovalCard;
class TestReviewDialog;

/// The test list of the question bank, live and newest first, with status filters. A
/// head manager sees every test, decides the waiting ones and may delete them all; any
/// other staff member sees his or her own tests. Everybody may review and delete.
/// The whole collection is listed; cards are made only for the tests in view.
class TestListView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString allFilter = QStringLiteral("all");

    struct Counts
    {
        int all = 0;
        int pending = 0;
        int published = 0;
        int rejected = 0;
    };

    /// Shows the tests as `staff` may see them; the head manager's list follows `staff.role`.
    TestListView(const dashboard::StaffContext &staff, session::BoolNotifier *isSaving,
                 QWidget *parent = nullptr);
    ~TestListView() override;

    /// The tests a viewer sees: all for a head manager or when nobody is signed in,
    /// else those whose author is the viewer.
    static QList<PracticeTest> visibleTests(const QList<PracticeTest> &tests, bool headManager,
                                            const QString &viewerUid);
    static bool isVisible(const PracticeTest &test, bool headManager, const QString &viewerUid);
    static Counts countsOf(const QList<PracticeTest> &tests);
    static QList<PracticeTest> filtered(const QList<PracticeTest> &tests, const QString &filter);
    static bool matches(const PracticeTest &test, const QString &filter);

    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &filter);

    /// The decisions, written only while the test still waits as its card showed it.
    void handleApproveTest(const QString &id, const firestore::Map &data);
    void handleRejectTest(const QString &id, const firestore::Map &data);
    void handleDeleteTest(const QString &id, const QString &title);
    void handleWipeAllTests();

    /// The review of a test with its questions, and the editor of the whole test.
    TestReviewDialog *showTestDetailAndReviewModal(const PracticeTest &test);
    EditTestDialog *showEditTestModal(const PracticeTest &test);

    // Views, for the screen's tests.
    bool isLoading() const;
    QList<ui::FilterChip *> filterChips() const { return m_chips; }
    QPushButton *wipeButton() const { return m_wipe; }
    QList<TestApprovalCard *> cards() const;
    /// The empty state's text, or an empty text while cards are shown.
    QString emptyText() const;
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *cardList() const { return m_cardList; }

private:
    struct ReadTest;
    /// What places a delivered document in the chips and filters (status, approval,
    /// author), read once per stored version; the chip counts follow it.
    const ReadTest &testOf(const firestore::DocumentSnapshot &doc);
    void count(const ReadTest &read, int sign);
    bool shows(const firestore::DocumentSnapshot &doc);
    void onDelivered();
    void updateChips();
    void bindCard(TestApprovalCard *card, const firestore::DocumentSnapshot &doc);
    void setDeciding(const QString &id, bool deciding);
    /// Approves the test, or with a reason rejects it, unless it was decided meanwhile.
    QCoro::Task<void> decideTest(QString id, firestore::Map data,
                                 std::optional<QString> rejectionReason);
    QCoro::Task<void> deleteTest(QString id);
    QCoro::Task<void> wipeAllTests();

    struct ReadTest
    {
        qint64 version = -1; ///< the document's update time in nanoseconds
        bool visible = false;
        bool pending = false;
        bool published = false;
        bool rejected = false;
    };

    bool m_headManager = false;
    dashboard::StaffContext m_staff;
    QPointer<session::BoolNotifier> m_isSaving;
    QString m_statusFilter = allFilter;
    bool m_loaded = false;
    QHash<QString, ReadTest> m_read; ///< by document path
    Counts m_counts;                 ///< of the tests in `m_read`
    QSet<QString> m_deciding;

    QProgressBar *m_progress = nullptr;
    QWidget *m_body = nullptr;
    ui::FilterChipRow *m_chipRow = nullptr;
    QList<ui::FilterChip *> m_chips;
    QPushButton *m_wipe = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_cardList = nullptr;
};

} // namespace veltora::questions
