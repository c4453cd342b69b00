/*
 * Builds and paints one audit-log row: an icon circle on the left, a column with the name, the
 * device chip and the description, and the time on the right. bind fills all five widgets from a
 * snapshot, putting a default text in place of each field that is not a string. It also stores the
 * kind, so paintEvent can tint the row's background and border with it. The name, device and
 * description getters return the full texts, not the elided ones on screen.
 */
#include "app/staff/accounts/audit_log_row.h"

#include "app/staff/accounts/staff_time_format.h"
#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Returns the field only when it holds a string; a value of any other type gives the fallback.
QString textOr(const firestore::DocumentSnapshot &entry, const QString &field,
               const QString &fallback)
{
    const firestore::Value value = entry.get(field);
    return value.type() == firestore::Value::Type::String ? value.toString() : fallback;
}

} // namespace

AuditLogRow::AuditLogRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AuditLogRow"));
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(38, 38);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setFont(ui::MaterialIcon::font(20));
    row->addWidget(m_icon);

    auto texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto top = new QHBoxLayout;
    top->setSpacing(8);
    m_name = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 14, QFont::Bold, this);
    top->addWidget(m_name);
    m_device = ui::QuestionFormStyle::outsideChip(ui::Theme::textSecondary(), this);
    top->addWidget(m_device);
    top->addStretch(1);
    texts->addLayout(top);
    m_description = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 12,
                                                        QFont::Normal, this);
    // Long descriptions go on in a second line and end there in an ellipsis.
    m_description->setMaximumLines(2);
    texts->addWidget(m_description);
    row->addLayout(texts, 1);
    m_time = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 12, QFont::Bold,
                                          this);
    row->addWidget(m_time);
}

void AuditLogRow::bind(const firestore::DocumentSnapshot &entry)
{
    // m_kind is kept so that paintEvent uses the same colour as the icon.
    m_kind = AuditLogKind::of(
        textOr(entry, QStringLiteral("action"), QStringLiteral("login_success")));
    const QColor color = m_kind.color();
    m_icon->setText(ui::MaterialIcon::glyph(m_kind.icon()));
    // A radius of 19, half the 38 px size set in the constructor, turns the label into a circle.
    // The circle is filled with the kind's colour at 15% opacity.
    m_icon->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2;"
                       " border-radius: 19px; }")
            .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.15))));
    m_name->setFullText(textOr(entry, QStringLiteral("adminName"), QStringLiteral("Yetkili Yönetici")));
    m_device->setFullText(textOr(entry, QStringLiteral("device"), QStringLiteral("Windows Desktop")));
    // The email is added in parentheses. With no email string, the text ends in empty brackets, as
    // in "Giriş yapıldı. ()".
    m_description->setFullText(
        textOr(entry, QStringLiteral("description"), QStringLiteral("Giriş yapıldı."))
        + QStringLiteral(" (") + textOr(entry, QStringLiteral("email"), {}) + QLatin1Char(')'));
    // The raw timestamp value goes to StaffTimeFormat, with "Az önce" as its fallback text.
    m_time->setText(
        StaffTimeFormat::format(entry.get(QStringLiteral("timestamp")), QStringLiteral("Az önce")));
    // Repaints the row so the border and background take the new kind's colour.
    update();
}

QString AuditLogRow::nameText() const
{
    return m_name->fullText();
}

QString AuditLogRow::deviceText() const
{
    return m_device->fullText();
}

QString AuditLogRow::descriptionText() const
{
    return m_description->fullText();
}

QString AuditLogRow::timeText() const
{
    return m_time->text();
}

void AuditLogRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The inset is 3.5 px at the top and bottom, which leaves space above and below within the
    // row's height. The 0.5 px at the sides puts the 1 px antialiased pen on whole pixels.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5), 14, 14);
    // The fill uses the kind's colour at 5% and the border at 35% opacity.
    painter.fillPath(path, ui::Theme::withOpacity(m_kind.color(), 0.05));
    painter.setPen(QPen(ui::Theme::withOpacity(m_kind.color(), 0.35), 1));
    painter.drawPath(path);
}

} // namespace veltora::staff
