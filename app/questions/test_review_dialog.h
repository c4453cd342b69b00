#pragma once

#include "listener_registration.h"
#include "modal_dialog.h"
#include "practice_test.h"

class QLabel;
class QVBoxLayout;

namespace veltora::questions {

/// A read-only view of one test with all its questions: status, subject, difficulty,
/// size and uploader above the questions with their options, the correct answer and
/// the solution. It follows the test's document while open; until the first delivery,
/// and when the document is gone, it shows the fields it was opened with.
class TestReviewDialog : public ModalDialog
{
    Q_OBJECT

public:
    TestReviewDialog(QWidget *anchor, const PracticeTest &test);

    /// The status badge: "Yayında", "Revize İstendi" or "Onay Bekliyor".
    static QString badgeText(const PracticeTest &test);
    /// "Ders: … • Zorluk: … • Toplam: n Soru • Yükleyen: …".
    static QString infoLine(const PracticeTest &opened, int questionCount);
    QString shownBadge() const;
    QString shownInfo() const;
    int shownQuestionCount() const;

private:
    void showTest(const PracticeTest &current);
    QWidget *questionCard(const TestQuestion &question, int index);

    PracticeTest m_opened;
    QLabel *m_badge = nullptr;
    QLabel *m_info = nullptr;
    QVBoxLayout *m_questions = nullptr;
    int m_shownCount = 0;
    firestore::ListenerRegistration m_listener;
};

} // namespace veltora::questions
