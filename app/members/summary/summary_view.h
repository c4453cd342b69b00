#pragma once

#include "app/dashboard/staff_context.h"
#include "app/members/summary/summary_store.h"
#include "app/services/generative_model.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QVariantAnimation;

namespace veltora::ui {
class AdminStatCard;
class LiveListModel;
class ProgressRing;
class ScrollingPage;
} // namespace veltora::ui

namespace veltora::firestore {
class DocumentSnapshot;
}

namespace veltora::members {

/// The dashboard's first module: the platform's four counts as tiles that lead to the
/// modules handling them, a short analysis of them by the generative model, a
/// one-question assistant and the first pending member requests, each resolvable from
/// its detail dialog. Only the pending requests are live; the counts are fetched on
/// opening, on the refresh button and after a resolve.
class SummaryView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kModelId = QStringLiteral("gemini-2.5-flash-lite");
    static const QString kSystemInstruction;
    static inline const QString kInitialAnswer = QStringLiteral(
        "Yönetim paneli kullanımı ve sistem verilerinin analizi ile ilgili sorularınızı buraya "
        "iletebilirsiniz. Detaylı bilgi için öncelikle 'Rehber' bölümünü incelemenizi "
        "öneririm. 🤖");
    static inline const QString kNoKeyAnswer = QStringLiteral(
        "Yapay zeka asistanı kullanılamıyor: API anahtarı ayarlanmamış. Sorunuz gönderilmedi.");

    SummaryView(std::function<void(const QString &)> onModuleSelected,
                const dashboard::StaffContext &staff, QWidget *parent = nullptr);
    ~SummaryView() override;

    QCoro::Task<void> fetchStats();
    QCoro::Task<void> refreshSystemInsight(qint64 pendingRequests, qint64 members);
    QCoro::Task<void> askAssistant();
    QCoro::Task<void> resolveRequest(QString requestId);
    void showRequestDetailDialog(const firestore::DocumentSnapshot &request);

    // State and views, for the screen's tests.
    bool isLoadingStats() const { return m_isLoadingStats; }
    bool isAnalyzing() const { return m_isAnalyzing; }
    bool isAsking() const { return m_isAsking; }
    SummaryCounts counts() const { return m_counts; }
    QString systemInsight() const { return m_systemInsight; }
    QString assistantAnswer() const { return m_assistantAnswer; }
    QList<ui::AdminStatCard *> tiles() const { return m_tiles; }
    int tileColumns() const { return m_columns; }
    QLineEdit *questionField() const { return m_question; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *analysisButton() const { return m_analyse; }
    QPushButton *seeAllButton() const { return m_seeAll; }
    QLabel *insightLabel() const { return m_insight; }
    QLabel *answerLabel() const { return m_answer; }
    QLabel *loadLabel() const { return m_load; }
    QLabel *storageLabel() const { return m_storage; }
    QLabel *badgeLabel() const { return m_badge; }
    ui::LiveListModel *requestsModel() const { return m_requests; }
    /// The pending-request rows shown, top to bottom.
    QList<QWidget *> requestRows() const { return m_rowWidgets; }
    /// The colour of the analysis box's frame: blue, or orange from 6 pending requests.
    QColor insightColour() const;

signals:
    /// A count refresh, analysis, question or resolve ended (for tests and tools).
    void statsShown();
    void insightShown();
    void answerShown();
    void resolveEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildAssistant();
    QWidget *buildRequests();
    QWidget *buildQuickLook();
    /// Tiles in four, two or one columns, and the lower panels side by side or stacked,
    /// as the width allows.
    void layoutTiles();
    void showStats();
    void showInsight();
    void showAnswer();
    void showRequests();
    void selectModule(const QString &title);

    std::function<void(const QString &)> m_onModuleSelected;
    dashboard::StaffContext m_staff;
    services::GenerativeModel m_model;

    SummaryCounts m_counts;
    bool m_isLoadingStats = true;
    QString m_systemInsight;
    bool m_isAnalyzing = false;
    QString m_assistantAnswer;
    bool m_isAsking = false;

    QList<ui::AdminStatCard *> m_tiles;
    QGridLayout *m_tileGrid = nullptr;
    ui::ScrollingPage *m_page = nullptr;
    QBoxLayout *m_lower = nullptr;
    QVBoxLayout *m_lowerLeft = nullptr;
    QVBoxLayout *m_lowerRight = nullptr;
    int m_columns = 0;
    QPushButton *m_refresh = nullptr;
    QLabel *m_answer = nullptr;
    QLineEdit *m_question = nullptr;
    QPushButton *m_send = nullptr;
    ui::ProgressRing *m_asking = nullptr;
    ui::LiveListModel *m_requests = nullptr;
    QLabel *m_badge = nullptr;
    QPushButton *m_seeAll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowWidgets;
    QLabel *m_emptyRequests = nullptr;
    QLabel *m_load = nullptr;
    QLabel *m_storage = nullptr;
    QWidget *m_insightBox = nullptr;
    QLabel *m_insight = nullptr;
    /// Fades a new analysis text in through the text's colour. (An opacity effect on the
    /// label was left undrawn once the page scrolled.)
    QVariantAnimation *m_insightFade = nullptr;
    QPushButton *m_analyse = nullptr;
};

} // namespace veltora::members
