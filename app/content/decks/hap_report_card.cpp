/*
 * Builds the widget for one pending card report as a two-page stack: page 0 is the missing-deck
 * notice and page 1 is the report body with its three decision buttons. show() parses a snapshot
 * into m_report, and refresh() picks the page by asking the DeckGone callback, so the owner can
 * call refresh() again once it has looked the deck up. The buttons only emit decided() with the
 * report id or editRequested() with the whole report; the card writes nothing itself. paintEvent()
 * draws the rounded frame behind whichever page is shown.
 */
#include "app/content/decks/hap_report_card.h"

#include "app/ui/material_icon.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

// Text in the given colour over that same colour at 14% opacity; used for the three decision
// buttons.
QPushButton *actionButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                       " border-radius: 10px; padding: 8px 14px;"
                       " font-weight: 800; }")
            .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.14))));
    return button;
}

// The Ignored horizontal policy lets a wrapping label shrink to the card's width instead of
// widening the card to its longest line.
QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

} // namespace

// The order in which pages are added matters: the missing-deck page becomes index 0 and the report
// page index 1, and refresh() and showsMissingDeck() rely on those indexes.
HapReportCard::HapReportCard(DeckGone gone, QWidget *parent)
    : QWidget(parent)
    , m_gone(std::move(gone))
{
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    auto missing = new QWidget(m_pages);
    auto missingColumn = new QVBoxLayout(missing);
    missingColumn->setContentsMargins(0, 0, 0, 0);
    missingColumn->setSpacing(8);
    m_missingTitle = wrapped(
        ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, missing));
    m_missingText = wrapped(ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                                         QFont::Normal, missing));
    missingColumn->addWidget(m_missingTitle);
    missingColumn->addWidget(m_missingText);
    m_pages->addWidget(missing);

    auto found = new QWidget(m_pages);
    auto column = new QVBoxLayout(found);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto heading = new QHBoxLayout;
    auto glyph = new QLabel(ui::MaterialIcon::glyph(QStringLiteral("error_outline")), found);
    glyph->setFont(ui::MaterialIcon::font(20));
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(ui::Theme::red().name()));
    heading->addWidget(glyph);
    m_type = wrapped(
        ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 14, QFont::ExtraBold, found));
    heading->addWidget(m_type, 1);
    column->addLayout(heading);
    m_explanation = wrapped(ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 13,
                                                         QFont::Normal, found));
    // Copies the label's own font so that only italic changes and the size and weight set by the
    // style helper stay.
    QFont italic = m_explanation->font();
    italic.setItalic(true);
    m_explanation->setFont(italic);
    column->addWidget(m_explanation);
    auto divider = new QFrame(found);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(ui::Theme::css(ui::Theme::hairline())));
    column->addWidget(divider);
    m_question = wrapped(
        ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13, QFont::Normal, found));
    m_answer = wrapped(
        ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 13, QFont::Normal, found));
    column->addWidget(m_question);
    column->addWidget(m_answer);
    auto actions = new QHBoxLayout;
    actions->addStretch(1);
    m_reject = actionButton(QStringLiteral("Reddet"), ui::Theme::amber(), found);
    m_edit = actionButton(QStringLiteral("Düzenle"), ui::Theme::blue(), found);
    m_resolve = actionButton(QStringLiteral("Çözüldü"), ui::Theme::green(), found);
    for (QPushButton *button : {m_reject, m_edit, m_resolve})
        actions->addWidget(button);
    column->addLayout(actions);
    m_pages->addWidget(found);

    // The lambdas read m_report when clicked, so they always act on the report that show() loaded
    // last.
    connect(m_reject, &QPushButton::clicked, this, [this] { emit decided(m_report.id, false); });
    connect(m_resolve, &QPushButton::clicked, this, [this] { emit decided(m_report.id, true); });
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_report); });
}

void HapReportCard::show(const firestore::DocumentSnapshot &report)
{
    m_report = HapReport::fromFirestore(report);
    refresh();
}

void HapReportCard::refresh()
{
    // An empty DeckGone counts as the deck being found, so without a callback the report page is
    // always shown.
    const bool deckFound = !m_gone || !m_gone(m_report.deckId);
    if (!deckFound) {
        m_missingTitle->setText(QStringLiteral("Deste Bulunamadı (ID: ") + m_report.deckId
                                + QStringLiteral(")"));
        m_missingText->setText(QStringLiteral("Bu raporun ait olduğu deste silinmiş veya "
                                              "bulunamıyor. Rapor türü: ")
                               + m_report.reportType);
        m_pages->setCurrentIndex(0);
    } else {
        m_type->setText(m_report.shownType());
        // The quotes are added even to an empty explanation, so the label is hidden in that case
        // rather than showing a bare pair of quotes.
        m_explanation->setText(QStringLiteral("\"") + m_report.explanation + QStringLiteral("\""));
        m_explanation->setVisible(!m_report.explanation.isEmpty());
        m_question->setText(QStringLiteral("SORU: ") + m_report.question);
        m_answer->setText(QStringLiteral("CEVAP: ") + m_report.answer);
        m_pages->setCurrentIndex(1);
    }
    // The stack takes the height of the page shown.
    for (int i = 0; i < m_pages->count(); ++i)
        m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == m_pages->currentIndex()
                                                                      ? QSizePolicy::Preferred
                                                                      : QSizePolicy::Ignored);
    // After the hidden page's policy is set to Ignored, this resizes the stack to the shown page
    // alone, and updateGeometry() tells the parent layout that the card's height changed.
    m_pages->adjustSize();
    updateGeometry();
}

bool HapReportCard::showsMissingDeck() const
{
    // True exactly when refresh() last chose page 0, that is, when DeckGone reported the deck
    // gone.
    return m_pages->currentIndex() == 0;
}

void HapReportCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ui::Theme::hairline(), 1));
    painter.setBrush(ui::Theme::surface());
    // Inset by half a pixel so the 1-pixel hairline falls on whole pixels inside the widget
    // instead of being half clipped at its edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

} // namespace veltora::content
