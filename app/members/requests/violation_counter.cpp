/*
 * A label showing the live count of profanity reports about one member. setMember swaps the count
 * listener to the given uid, resets the label to 0 and marks it unloaded until the first answer.
 * showCount writes the text and picks colours by threshold.
 */
#include "app/members/requests/violation_counter.h"

#include "app/members/requests/request_store.h"
#include "app/services/error_text.h"
#include "app/ui/theme.h"
#include "platform/firestore/live_count.h"

namespace veltora::members {

ViolationCounter::ViolationCounter(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    showCount(0);
}

void ViolationCounter::setMember(const QString &uid)
{
    // For the same member with a live listener there is nothing to do, so repeated calls neither
    // restart the count nor reset it to 0.
    if (uid == m_uid && m_listener.isActive())
        return;
    m_listener = firestore::ListenerRegistration();
    m_uid = uid;
    m_loaded = false;
    showCount(0);
    try {
        // Only the number is shown: the store keeps it up without handing over the reports.
        m_listener = firestore::addCountListener(
            RequestStore::violations(uid), this,
            [this](qint64 reports) {
                m_loaded = true;
                // The count is narrowed to int for display.
                showCount(int(reports));
            },
            [](const firestore::FirestoreException &e) {
                // A failing listener only logs. The label keeps its last count and isLoaded keeps
                // its value.
                qDebug().noquote() << "İhlal sayısı okunamadı: " + e.text();
            });
    } catch (const std::exception &e) {
        qDebug().noquote() << "İhlal sayısı okunamadı: " + services::ErrorText::of(e);
    }
}

void ViolationCounter::showCount(int count)
{
    m_count = count;
    setText(QString::number(count) + QStringLiteral(". İHLAL"));
    // With 2 reports the look stays faint, 3 add the red background, and 4 or more also turn the
    // text red. For example, 3 reads "3. İHLAL".
    const QString background = count >= 3
                                   ? ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.28))
                                   : ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.06));
    const QString color = count >= 4
                              ? ui::Theme::css(ui::Theme::red())
                              : ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.45));
    setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 6px;"
                                 " padding: 3px 8px; font-size: 11px; font-weight: bold; }")
                      .arg(background, color));
}

} // namespace veltora::members
