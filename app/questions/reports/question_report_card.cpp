/*
 * Shows one question report as a card and forwards its four buttons to callbacks. The constructor
 * builds every badge, label and button once, with empty texts. `setReport` then fills them from a
 * `QuestionReport`, keeps the `Actions`, and chooses what is visible and which colours apply from
 * the shake flag and the status. A click before the first `setReport` calls nothing, because the
 * stored callbacks are still empty. `texts` reads back whatever the labels currently show.
 */
#include "app/questions/reports/question_report_card.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

QColor violet()
{
    return ui::Theme::violet();
}

// Builds an auto-raised tool button whose 22-pixel icon is tinted with `color`. It is parented to
// `parent`, so the card owns it.
QToolButton *iconButton(const QString &icon, const QColor &color, const QString &tip,
                        QWidget *parent)
{
    auto button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 22));
    button->setIconSize(QSize(22, 22));
    return button;
}

/// The first three lines of `text` at `width`, the last cut with an ellipsis.
QString threeLines(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // Newlines become spaces so that the whole text is measured as a single line, which
    // `elidedText` needs.
    const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The budget is three line widths minus six average characters, leaving room for the ellipsis
    // and for wrap losses. For example, a width of 400 gives 1200 pixels minus six average
    // character widths. Any width below 60 is treated as 60.
    return metrics.elidedText(flat, Qt::ElideRight,
                              qMax(60, width) * 3 - metrics.averageCharWidth() * 6);
}

} // namespace

QuestionReportCard::QuestionReportCard(QWidget *parent)
    : ui::CardFrame(parent)
{
    // The glow band is reserved from construction with no colour, so a card that has not been
    // bound yet already has the same outer room as a bound one.
    setGlow(QColor(), kGlowRoom);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(8);

    auto badges = new QHBoxLayout;
    badges->setSpacing(8);
    m_shake = ui::QuestionFormStyle::chip(QStringLiteral("📳 SALLA-BİLDİR"), violet(), this);
    m_reason = ui::QuestionFormStyle::chip(QString(), ui::Theme::red(), this);
    m_status = ui::QuestionFormStyle::chip(QString(), ui::Theme::orange(), this);
    badges->addWidget(m_shake);
    badges->addWidget(m_reason);
    badges->addWidget(m_status);
    badges->addStretch(1);
    m_time = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12, QFont::Normal,
                                          this);
    badges->addWidget(m_time);
    column->addLayout(badges);

    auto titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    m_title->setWordWrap(true);
    titleRow->addWidget(m_title, 1);
    m_index = ui::QuestionFormStyle::chip(QString(), ui::Theme::cyan(), this);
    titleRow->addWidget(m_index, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    m_question = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                              QFont::Normal, this);
    m_question->setWordWrap(true);
    column->addWidget(m_question);
    m_comment = ui::QuestionFormStyle::label(QString(), ui::Theme::amber(), 13, QFont::Normal, this);
    m_comment->setWordWrap(true);
    column->addWidget(m_comment);

    auto bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    m_reporter = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12,
                                              QFont::Normal, this);
    bottom->addWidget(m_reporter, 1);
    m_review = new QPushButton(QStringLiteral("SORUYU KONTROL ET && DÜZENLE"), this);
    m_review->setCursor(Qt::PointingHandCursor);
    // `m_actions` is read when the click happens, so each click uses the callbacks from the latest
    // `setReport`. An empty callback makes the click do nothing; the same holds for the three
    // buttons below.
    connect(m_review, &QPushButton::clicked, this, [this] {
        if (m_actions.onReview)
            m_actions.onReview();
    });
    bottom->addWidget(m_review);
    m_resolve = iconButton(QStringLiteral("check_circle"), ui::Theme::green(),
                           QStringLiteral("Çözüldü Olarak İşaretle"), this);
    connect(m_resolve, &QToolButton::clicked, this, [this] {
        if (m_actions.onResolve)
            m_actions.onResolve();
    });
    bottom->addWidget(m_resolve);
    m_ignore = iconButton(QStringLiteral("visibility_off"), ui::Theme::textSecondary(),
                          QStringLiteral("Yoksay"), this);
    connect(m_ignore, &QToolButton::clicked, this, [this] {
        if (m_actions.onIgnore)
            m_actions.onIgnore();
    });
    bottom->addWidget(m_ignore);
    m_delete = iconButton(QStringLiteral("delete"), ui::Theme::red(), QStringLiteral("Raporu Sil"),
                          this);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_actions.onDelete)
            m_actions.onDelete();
    });
    bottom->addWidget(m_delete);
    column->addLayout(bottom);
}

// Any status other than resolved or ignored, including pending, a missing status or an unknown
// value, shows as under review.
QString QuestionReportCard::statusBadge(const QString &status)
{
    if (status == QuestionReport::resolved)
        return QStringLiteral("✅ Çözüldü");
    if (status == QuestionReport::ignored)
        return QStringLiteral("❌ Yoksayıldı");
    return QStringLiteral("⏳ İnceleniyor");
}

void QuestionReportCard::setReport(const QuestionReport &report, const Actions &actions)
{
    // The copy is what `report()` returns, so callers see the report that was last bound.
    m_report = report;
    m_actions = actions;
    const QString status = report.status();
    const bool shake = report.isShake();
    m_shake->setVisible(shake);
    m_reason->setText(ui::TurkishText::toUpper(report.reason()));
    m_status->setText(statusBadge(status));
    // The colour follows the same three cases as `statusBadge`: green for resolved, grey for
    // ignored, orange otherwise.
    ui::QuestionFormStyle::setChipColor(m_status, status == QuestionReport::resolved
                                                      ? ui::Theme::green()
                                                  : status == QuestionReport::ignored
                                                      ? ui::Theme::textTertiary()
                                                      : ui::Theme::orange());
    m_time->setText(report.createdText());
    m_title->setText(report.testTitle());
    const std::optional<QString> index = report.indexBadge();
    m_index->setVisible(index.has_value());
    // The text is cleared when there is no index, so a reused card keeps no number from an earlier
    // report.
    m_index->setText(index.value_or(QString()));
    const QString question = report.text(QStringLiteral("questionText"));
    m_question->setVisible(!question.isEmpty());
    // The width is the card's content width minus the 36 pixels of left and right margin, but
    // never less than 400. For example, a 300-pixel content width still gets the budget of a
    // 400-pixel line.
    m_question->setText(
        threeLines(question, m_question->font(), qMax(contentsRect().width() - 36, 400)));
    const QString comment = report.comment();
    // The note is hidden when it is only whitespace, but the label text is still set with its
    // prefix.
    m_comment->setVisible(!comment.trimmed().isEmpty());
    m_comment->setText(QStringLiteral("Öğrenci Notu: ") + comment);
    m_reporter->setText(QStringLiteral("Bildiren: ") + report.reporter());
    // A pending report shows both buttons. A resolved one hides Resolve, and an ignored one hides
    // Ignore, so each report can still move to the other closed state.
    m_resolve->setVisible(status != QuestionReport::resolved);
    m_ignore->setVisible(status != QuestionReport::ignored);
    const QColor accent = shake ? violet() : ui::Theme::blue();
    // The background (%1) is violet for a shake report and blue otherwise; the text colour (%2)
    // comes from the theme.
    m_review->setStyleSheet(QStringLiteral("QPushButton { color: %2; background: %1;"
                                           " border: none; border-radius: 10px;"
                                           " padding: 8px 14px; font-weight: 800;"
                                           " font-size: 12px; }")
                                .arg(ui::Theme::css(accent), ui::Theme::css(ui::Theme::text())));
    // A shake report glows violet; every card keeps the glow's room so that they line up.
    setGlow(shake ? violet() : QColor(), kGlowRoom);
    // A shake report's violet frame takes priority over the green frame of a resolved report.
    if (shake)
        setBorderColor(violet(), 2);
    else if (status == QuestionReport::resolved)
        setBorderColor(ui::Theme::green(), 1.5);
    else
        setBorderColor(ui::Theme::hairline(), 1);
}

// Collects the text of every label in the card, chips included, that is visible relative to the
// card and not empty. Because visibility is checked against the card, this works even while the
// card itself is not on screen.
QStringList QuestionReportCard::texts() const
{
    QStringList texts;
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->isVisibleTo(this) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

} // namespace veltora::questions
