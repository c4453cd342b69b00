#pragma once

#include "app/questions/practice_test.h"
#include "app/ui/modal_dialog.h"
#include "platform/firestore/listener_registration.h"

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veltora::questions {

/// One test with all its questions: status, subject, difficulty, size and uploader
/// above the questions with their options, the correct answer and the solution. It
/// follows the test's document while open; until the first delivery, and when the
/// document is gone, it shows the fields it was opened with. Each question opens its
/// quick edit; the footer opens the whole test's editor and, for a head manager while
/// the test waits, approves or sends it back (each closes the dialog first).
class TestReviewDialog : public ui::ModalDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const PracticeTest &current)> onEditTest;
        std::function<void(const PracticeTest &current)> onApprove;
        std::function<void(const PracticeTest &current)> onReject;
    };

    TestReviewDialog(QWidget *anchor, const PracticeTest &test, bool headManager = false,
                     const Actions &actions = {});

    /// The fields shown now: the latest delivery, else those it was opened with.
    const PracticeTest &current() const { return m_current; }
    /// Opens the quick edit of the question at `index` as shown now.
    void editQuestion(int index);
    QPushButton *editTestButton() const { return m_editTest; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *rejectButton() const { return m_reject; }
    /// The "Bu Soruyu Düzelt" buttons, in question order.
    QList<QPushButton *> fixButtons() const { return m_fixButtons; }

    /// The status badge: "Yayında", "Revize İstendi" or "Onay Bekliyor".
    static QString badgeText(const PracticeTest &test);
    /// "Ders: … • Zorluk: … • Toplam: n Soru • Yükleyen: …".
    static QString infoLine(const PracticeTest &opened, int questionCount);
    QString shownBadge() const;
    QString shownInfo() const;
    int shownQuestionCount() const;

private:
    void showTest(const PracticeTest &current);
    QWidget *questionCard(const firestore::Value &entry, int index);

    PracticeTest m_opened;
    PracticeTest m_current;
    bool m_headManager = false;
    Actions m_actions;
    QPushButton *m_editTest = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
    QList<QPushButton *> m_fixButtons;
    QLabel *m_badge = nullptr;
    QLabel *m_info = nullptr;
    QVBoxLayout *m_questions = nullptr;
    int m_shownCount = 0;
    firestore::ListenerRegistration m_listener;
};

} // namespace veltora::questions
