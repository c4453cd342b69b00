/*
 * Shows one request from a member's history as a compact row: a coloured kind and the time on top,
 * the reported text below. bind parses the document with AdminRequest::fromSnapshot only to tell a
 * profanity type from any other, and reads the time and the text straight from the raw document.
 * formatTimestamp is static, so it can be used without a row.
 */
#include "app/members/requests/history_row.h"

#include "app/members/requests/admin_request.h"
#include "app/ui/theme.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::Value;

HistoryRow::HistoryRow(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(2);
    auto top = new QHBoxLayout;
    m_kind = new QLabel(this);
    m_time = new QLabel(this);
    m_text = new QLabel(this);
    // Plain text keeps reported messages from being read as markup.
    for (QLabel *label : {m_kind, m_time, m_text})
        label->setTextFormat(Qt::PlainText);
    m_time->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;")
                              .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.45))));
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: %1;")
                              .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.8))));
    top->addWidget(m_kind);
    top->addStretch(1);
    top->addWidget(m_time);
    column->addLayout(top);
    column->addWidget(m_text);
}

QString HistoryRow::formatTimestamp(const Value &value)
{
    // A missing createdAt or one stored as text or a number shows "-".
    if (value.type() != Value::Type::Timestamp)
        return QStringLiteral("-");
    const QDateTime time = value.toTimestamp().toDateTime();
    // The numbers go in through arg without padding, so 5 March at 09:07 reads "5/3 9:7".
    return QStringLiteral("%1/%2 %3:%4")
        .arg(time.date().day())
        .arg(time.date().month())
        .arg(time.time().hour())
        .arg(time.time().minute());
}

void HistoryRow::bind(const firestore::DocumentSnapshot &doc)
{
    const AdminRequest request = AdminRequest::fromSnapshot(doc);
    const bool profanity = request.isProfanity();
    // Every type that is not a profanity type, bug reports and suggestions included, shows as
    // "GENEL RAPOR" in amber.
    m_kind->setText(profanity ? QStringLiteral("KÜFÜR/HAKARET") : QStringLiteral("GENEL RAPOR"));
    m_kind->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 11px;")
                              .arg(profanity ? ui::Theme::css(ui::Theme::red())
                                             : ui::Theme::css(ui::Theme::amber())));
    m_time->setText(formatTimestamp(doc.get(QStringLiteral("createdAt"))));
    QString text;
    // Only blockedMessage, then message, are tried, unlike AdminRequest's detail, which also reads
    // text and reason; a request holding only one of those shows "İçerik yok".
    for (const char *field : {"blockedMessage", "message"}) {
        const Value value = doc.get(QString::fromLatin1(field));
        if (value.type() == Value::Type::String && !value.toString().isEmpty()) {
            text = value.toString();
            break;
        }
    }
    m_text->setText(text.isEmpty() ? QStringLiteral("İçerik yok") : text);
}

} // namespace veltora::members
