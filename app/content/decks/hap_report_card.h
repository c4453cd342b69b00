#pragma once

#include "app/content/decks/hap_report.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace veltora::content {

/// One pending card report in the report queue. While the report's deck is not known to
/// be gone it shows the type, the student's explanation, the reported texts and the
/// buttons "Reddet", "Düzenle" and "Çözüldü"; otherwise only the missing-deck notice.
class HapReportCard : public QWidget
{
    Q_OBJECT

public:
    /// Whether the deck of this id is known to be gone.
    using DeckGone = std::function<bool(const QString &deckId)>;

    HapReportCard(DeckGone gone, QWidget *parent = nullptr);

    void show(const firestore::DocumentSnapshot &report);
    /// Shows the report again, e.g. once its deck was looked up.
    void refresh();

    const HapReport &report() const { return m_report; }
    bool showsMissingDeck() const;
    QLabel *typeLabel() const { return m_type; }
    QLabel *explanationLabel() const { return m_explanation; }
    QLabel *missingTitle() const { return m_missingTitle; }
    QLabel *missingText() const { return m_missingText; }
    QPushButton *rejectButton() const { return m_reject; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *resolveButton() const { return m_resolve; }

signals:
    void decided(const QString &reportId, bool resolved);
    void editRequested(const veltora::content::HapReport &report);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DeckGone m_gone;
    HapReport m_report;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_missingTitle = nullptr;
    QLabel *m_missingText = nullptr;
    QLabel *m_type = nullptr;
    QLabel *m_explanation = nullptr;
    QLabel *m_question = nullptr;
    QLabel *m_answer = nullptr;
    QPushButton *m_reject = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_resolve = nullptr;
};

} // namespace veltora::content
