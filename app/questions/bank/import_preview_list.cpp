/*
 * Lays out and paints preview cards for imported questions on one widget, sizing each card from
 * its text as measured by three PreviewText objects. setQuestions stores the list and forces
 * relayout, which measures every card at the current width into m_tops and fixes the widget's
 * height to the end entry. m_tops holds the running card tops plus that end entry. paintEvent
 * finds the first exposed card by binary search over m_tops and paints cards until one starts
 * below the exposed area, recomputing each card's layout as it paints. Presses, moves and tooltips
 * share indexAt and removeRect to hit-test the remove icon, and a left click on it emits
 * removeRequested with the card's index.
 */
#include "app/questions/bank/import_preview_list.h"

#include "app/questions/question_type.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace veltora::questions {

namespace {

// Pixel geometry shared by layout, painting and hit-testing: kGap separates cards, kPadding insets
// content inside a card, and the badge, chip and remove sizes fix those rows.
constexpr int kGap = 12;
constexpr int kPadding = 16;
constexpr int kLineGap = 10;
constexpr int kBadgeHeight = 26;
constexpr int kChipHeight = 30;
constexpr int kChipGap = 8;
constexpr int kRemoveSize = 28;
constexpr int kRadius = 16;

QColor teal()
{
    return ui::Theme::teal();
}

QFont questionFont()
{
    return ui::Theme::bodyFont(14, QFont::DemiBold);
}

QFont smallFont(int weight = QFont::Normal)
{
    return ui::Theme::bodyFont(12, weight);
}

QFont badgeFont()
{
    return ui::Theme::bodyFont(11, QFont::Bold);
}

// Any type other than multiple choice is labelled numeric.
QString typeLabel(const TestQuestion &question)
{
    return question.type == QuestionType::multipleChoice ? QStringLiteral("Çoktan Seçmeli")
                                                         : QStringLiteral("Sayısal Cevaplı");
}

// Returns the x just past the badge so a second badge can follow it; the width is the text advance
// plus 20. Example: text 60 px wide at x=16 gives a rect 80 wide and returns 96.
int paintBadge(QPainter &painter, int x, int y, const QString &text, const QColor &color)
{
    const QFontMetrics metrics(badgeFont());
    const QRect rect(x, y, metrics.horizontalAdvance(text) + 20, kBadgeHeight);
    painter.setPen(ui::Theme::withOpacity(color, 0.35));
    painter.setBrush(ui::Theme::withOpacity(color, 0.15));
    // The half-pixel inset keeps the antialiased one-pixel outline inside the rect.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setPen(color);
    painter.setFont(badgeFont());
    painter.drawText(rect, Qt::AlignCenter, text);
    return rect.right() + 1;
}

} // namespace

ImportPreviewList::ImportPreviewList(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A lone end entry of 0 lets cardRect and indexAt treat the list as empty before the first
    // relayout.
    m_tops = {0};
}

void ImportPreviewList::setQuestions(const QList<ImportedQuestion> &questions)
{
    m_questions = questions;
    // Forgetting the laid-out width makes relayout measure again even when the width has not
    // changed, because the cards have.
    m_laidOutWidth = -1;
    relayout();
    update();
}

QString ImportPreviewList::badgeText(int index) const
{
    // value() gives a default entry with rowNumber 0 for an index out of range instead of failing.
    return QStringLiteral("Soru ") + QString::number(index + 1) + QStringLiteral(" (Excel Satır ")
           + QString::number(m_questions.value(index).rowNumber) + QLatin1Char(')');
}

QString ImportPreviewList::optionText(const TestQuestion &question, int position)
{
    return TestQuestion::optionLetter(position) + QStringLiteral(") ")
           + question.options.value(position);
}

ImportPreviewList::CardLayout ImportPreviewList::layoutCard(int index, int width) const
{
    const TestQuestion &question = m_questions.at(index).question;
    // The inner width never drops below 40, so text is still measured on a very narrow widget.
    const int inner = qMax(40, width - 2 * kPadding);
    CardLayout layout;
    // Content starts below the badge row, which sits kPadding from the top.
    int y = kPadding + kBadgeHeight + kLineGap;
    const int questionHeight = m_questionText.height(question.questionText, inner);
    layout.question = QRect(kPadding, y, inner, questionHeight);
    y += questionHeight + kLineGap;
    if (question.type == QuestionType::multipleChoice) {
        int x = kPadding;
        for (int i = 0; i < question.options.size(); ++i) {
            const bool correct = i == question.correctOptionIndex;
            const QString text = (correct ? QStringLiteral("✓ ") : QString())
                                 + optionText(question, i);
            // A little slack past the text: the check mark may come from a fallback font.
            const int chipWidth = qMin(inner, int(std::ceil(m_boldText.advance(text))) + 32);
            // A chip moves to a new row only when it is not already first on its row and would
            // pass the right edge. The qMin above caps a chip at the inner width, so a chip alone
            // always fits. Example: inner 300, after a 150-wide chip at x=16 the next x is 174;
            // another 150-wide chip would end at 324 > 316, so it wraps.
            if (x > kPadding && x + chipWidth > kPadding + inner) {
                x = kPadding;
                y += kChipHeight + kChipGap;
            }
            layout.chips.append({QRect(x, y, chipWidth, kChipHeight), text, correct});
            x += chipWidth + kChipGap;
        }
        // Closes the last chip row.
        y += kChipHeight + kLineGap;
    } else {
        const QString answer = QStringLiteral("Doğru Sayısal Cevap: ") + question.correctAnswer;
        const int answerHeight = m_boldText.height(answer, inner);
        layout.answer = QRect(kPadding, y, inner, answerHeight);
        y += answerHeight + kLineGap;
    }
    if (!question.solutionText.isEmpty()) {
        const int solutionHeight = m_plainText.height(QStringLiteral("Çözüm: ")
                                                          + question.solutionText,
                                                      inner);
        layout.solution = QRect(kPadding, y, inner, solutionHeight);
        y += solutionHeight + kLineGap;
    }
    // The trailing line gap is swapped for the bottom padding. Example: y ends at 200 after a
    // final +10 gap, so the height is 190 + 16 = 206.
    layout.height = y - kLineGap + kPadding;
    return layout;
}

void ImportPreviewList::useThemeFonts()
{
    // Rebuilds a measured text only when the theme font differs, so unchanged fonts keep their
    // measurements.
    if (m_questionText.font() != questionFont())
        m_questionText = PreviewText(questionFont());
    if (m_boldText.font() != smallFont(QFont::Bold))
        m_boldText = PreviewText(smallFont(QFont::Bold));
    if (m_plainText.font() != smallFont())
        m_plainText = PreviewText(smallFont());
}

void ImportPreviewList::relayout()
{
    useThemeFonts();
    const int w = width();
    // Layout depends only on the width and the questions, and setQuestions resets m_laidOutWidth
    // itself, so an unchanged width has nothing to redo.
    if (w == m_laidOutWidth)
        return;
    m_laidOutWidth = w;
    m_tops.clear();
    m_tops.reserve(m_questions.size() + 1);
    int y = 0;
    for (int i = 0; i < m_questions.size(); ++i) {
        m_tops.append(y);
        y += layoutCard(i, w).height + kGap;
    }
    // The end entry is the bottom of the last card, without the gap after it, or 0 for no cards.
    m_tops.append(m_questions.isEmpty() ? 0 : y - kGap);
    // A fixed height gives an enclosing scroll area the full list height, while painting stays
    // limited to what is exposed.
    setFixedHeight(m_tops.constLast());
}

QRect ImportPreviewList::cardRect(int index) const
{
    if (index < 0 || index >= m_questions.size() || index + 1 >= m_tops.size())
        return QRect();
    // A card ends kGap above the next card's top; the last card ends at the end entry.
    const int bottom = index + 1 < m_questions.size() ? m_tops.at(index + 1) - kGap
                                                      : m_tops.constLast();
    return QRect(0, m_tops.at(index), width(), bottom - m_tops.at(index));
}

QRect ImportPreviewList::removeRect(int index) const
{
    const QRect card = cardRect(index);
    if (card.isNull())
        return QRect();
    // A kRemoveSize square in the card's top-right corner, kPadding in from the right edge and
    // level with the badges.
    return QRect(card.right() - kPadding - kRemoveSize + 1, card.top() + kPadding - 1, kRemoveSize,
                 kRemoveSize);
}

int ImportPreviewList::indexAt(int y) const
{
    if (m_questions.isEmpty())
        return -1;
    // upper_bound over the card tops, leaving out the end entry, finds the first top above y; the
    // card before it holds y. Example: tops {0,120,260,380} and y=130 give index 2 - 1 = 1. The
    // clamp maps y above the list to card 0 and y below it to the last card, while a y in a gap
    // belongs to the card above.
    const auto it = std::upper_bound(m_tops.cbegin(), m_tops.cend() - 1, y);
    return qBound(0, int(it - m_tops.cbegin()) - 1, int(m_questions.size()) - 1);
}

void ImportPreviewList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ImportPreviewList::paintEvent(QPaintEvent *event)
{
    if (m_questions.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect exposed = event->rect();
    // Starts at the card under the exposed top and stops at the first card that begins below the
    // exposed bottom.
    for (int i = indexAt(exposed.top()); i >= 0 && i < m_questions.size(); ++i) {
        const QRect card = cardRect(i);
        if (card.top() > exposed.bottom())
            break;
        paintCard(painter, i, card);
    }
}

void ImportPreviewList::paintCard(QPainter &painter, int index, const QRect &rect) const
{
    const TestQuestion &question = m_questions.at(index).question;
    // The layout is computed again rather than cached, from the same measured texts; mutable
    // PreviewText lets this const method lay them out.
    const CardLayout layout = layoutCard(index, rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setPen(QPen(ui::Theme::hairline(), 1));
    painter.setBrush(ui::Theme::surface());
    painter.drawRoundedRect(QRectF(0.5, 0.5, rect.width() - 1, rect.height() - 1), kRadius, kRadius);

    int x = paintBadge(painter, kPadding, kPadding, badgeText(index), ui::Theme::cyan());
    const bool multipleChoice = question.type == QuestionType::multipleChoice;
    paintBadge(painter, x + 8, kPadding, typeLabel(question),
               multipleChoice ? teal() : ui::Theme::orange());
    // removeRect is in list coordinates, but the painter is already translated to the card's
    // corner.
    const QRect remove = removeRect(index).translated(-rect.topLeft());
    ui::MaterialIcon::paint(&painter, remove, QStringLiteral("delete_outline"), ui::Theme::red(),
                            22);

    painter.setPen(ui::Theme::text());
    m_questionText.draw(painter, layout.question, question.questionText);

    painter.setFont(smallFont(QFont::Bold));
    for (const Chip &chip : layout.chips) {
        const QColor color = chip.correct ? ui::Theme::green() : ui::Theme::textSecondary();
        painter.setPen(chip.correct ? ui::Theme::green() : ui::Theme::hairline());
        painter.setBrush(chip.correct ? ui::Theme::withOpacity(ui::Theme::green(), 0.15)
                                      : ui::Theme::inputFill());
        painter.drawRoundedRect(QRectF(chip.rect).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        // Correct options are drawn bold and others normal. Every chip was sized from bold text,
        // so normal text fits, and eliding covers chips capped at the inner width.
        QFont font = smallFont(chip.correct ? QFont::Bold : QFont::Normal);
        painter.setFont(font);
        painter.setPen(color);
        const QRect text = chip.rect.adjusted(12, 0, -12, 0);
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetrics(font).elidedText(chip.text, Qt::ElideRight, text.width()));
    }
    // A null answer rect marks a multiple-choice card.
    if (!layout.answer.isNull()) {
        painter.setPen(ui::Theme::orange());
        m_boldText.draw(painter, layout.answer,
                        QStringLiteral("Doğru Sayısal Cevap: ") + question.correctAnswer);
    }
    if (!layout.solution.isNull()) {
        painter.setPen(ui::Theme::textTertiary());
        m_plainText.draw(painter, layout.solution,
                         QStringLiteral("Çözüm: ") + question.solutionText);
    }
    painter.restore();
}

bool ImportPreviewList::event(QEvent *event)
{
    // Shows the tooltip only over a remove icon and hides any other. Returning true consumes the
    // event so the base widget shows no tooltip of its own.
    if (event->type() == QEvent::ToolTip) {
        auto help = static_cast<QHelpEvent *>(event);
        const int index = indexAt(help->pos().y());
        if (index >= 0 && removeRect(index).contains(help->pos()))
            QToolTip::showText(help->globalPos(), removeToolTip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ImportPreviewList::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos.y());
    // Only a left press on a remove icon emits; every other press goes to the base class.
    if (event->button() == Qt::LeftButton && index >= 0 && removeRect(index).contains(pos)) {
        emit removeRequested(index);
        return;
    }
    QWidget::mousePressEvent(event);
}

void ImportPreviewList::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos.y());
    const bool overRemove = index >= 0 && removeRect(index).contains(pos);
    // Mouse tracking, set in the constructor, delivers moves without a pressed button, so the
    // cursor follows the icon while hovering.
    setCursor(overRemove ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

} // namespace veltora::questions
