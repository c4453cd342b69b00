#pragma once

#include "app/dashboard/staff_context.h"
#include "app/questions/reports/question_report.h"
#include "app/ui/page_scaffold.h"
#include "platform/firestore/document_snapshot.h"
#include "platform/firestore/listener_registration.h"
#include "platform/firestore/query.h"

#include <QCoroTask>

class QToolButton;

namespace veltora::ui {
class CardListView;
class FilterChipRow;
class LiveCount;
class LiveListModel;
class SearchField;
} // namespace veltora::ui

namespace veltora::questions {

class QuestionReportCard;
class ReportReviewDialog;

/// The question reports screen ("Soru Raporları"): the students' reports of wrong
/// questions, live and newest first, with status filters that count every report and a
/// search. A report is reviewed in a dialog that corrects the question in its test and
/// closes the report, or it is resolved, ignored or deleted from its card.
class QuestionReportsView : public ui::PageScaffold
{
    Q_OBJECT

public:
    explicit QuestionReportsView(const dashboard::StaffContext &staff = {},
                                 QWidget *parent = nullptr);
    ~QuestionReportsView() override;

    /// The empty list's text for a filter.
    static QString emptyTextFor(const QString &filter);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);
    QString searchText() const { return m_search; }
    void setSearchText(const QString &needle);

    /// Marks a report "resolved" or "ignored".
    QCoro::Task<void> resolveReport(QString id, QString status);
    /// Asks, then deletes the report.
    void deleteReport(const QString &id);
    /// Locates the reported question in its test and opens the review.
    QCoro::Task<void> openReviewAndEditDialog(QString id, firestore::Map data);

    // Views, for the screen's tests.
    ui::FilterChipRow *chipRow() const { return m_chips; }
    ui::SearchField *searchField() const { return m_searchField; }
    QToolButton *clearSearchButton() const { return m_clear; }
    ui::LiveListModel *model() const { return m_model; }
    ui::CardListView *cardList() const { return m_cardList; }
    QList<QuestionReportCard *> cards() const;
    bool isLoading() const;
    /// The empty list's text, or an empty text while cards are shown.
    QString emptyText() const;

signals:
    /// A review dialog opened (after its test was read).
    void reviewOpened(veltora::questions::ReportReviewDialog *dialog);

private:
    void bindCard(QuestionReportCard *card, const firestore::DocumentSnapshot &doc);
    /// Starts the chips' counts.
    void startCounting();
    void updateCounts();
    void showEmptyText();

    dashboard::StaffContext m_staff;
    QString m_filter = QuestionReport::pending;
    QString m_search;
    ui::FilterChipRow *m_chips = nullptr;
    ui::SearchField *m_searchField = nullptr;
    QToolButton *m_clear = nullptr;
    ui::LiveListModel *m_model = nullptr;
    ui::CardListView *m_cardList = nullptr;
    /// Live counts of the chips: every report, the decided, resolved and shaken ones;
    /// counting from the list's first paint on.
    QList<ui::LiveCount *> m_counts;
};

} // namespace veltora::questions
