/*
 * Builds one day of a study plan as a card with hand-placed children: a day label, one box per
 * subject holding a line edit and close button, a "+" button and a red delete button. No edits are
 * stored here; each field and button emits a signal with the day index and subject position, and
 * the owner changes the data. place flows the subject boxes and "+" into wrapping rows and also
 * measures the height, so the card's height follows its width. The card paints its own rounded
 * background.
 */
#include "schedule_day_card.h"

#include "dark_theme.h"
#include "material_icon.h"
#include "question_form_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace veltora::content {

using questions::QuestionFormStyle;

namespace {

// Pixel sizes shared by placement, size hints and buttons; kRemoveWidth is also the width of the
// "+" button.
constexpr int kPadding = 16;
constexpr int kGap = 10;
constexpr int kPieceHeight = 40;
constexpr int kNumberWidth = 72;
constexpr int kRemoveWidth = 40;

// The fixed size equals a row's piece height so the button lines up with the subject boxes; its
// background is the icon color at 12% opacity.
QPushButton *iconButton(const QString &icon, const QColor &color, const QString &tip,
                        QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setIcon(MaterialIcon::icon(icon, color, 18));
    button->setFixedSize(kRemoveWidth, kPieceHeight);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none;"
                                         " border-radius: 10px; }")
                              .arg(QuestionFormStyle::rgba(DarkTheme::withOpacity(color, 0.12))));
    return button;
}

} // namespace

ScheduleDayCard::ScheduleDayCard(int index, const QStringList &subjects, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("scheduleDayCard"));
    m_number = new QLabel(numberText(), this);
    m_number->setTextFormat(Qt::PlainText);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFixedSize(kNumberWidth, kPieceHeight);
    m_number->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1;"
                                           " border-radius: 10px; font-weight: 800; }")
                                .arg(QuestionFormStyle::rgba(DarkTheme::blue())));

    // Each lambda captures i at build time while reading m_index at emit time, so a subject's
    // reported position is the one it had when this card was built.
    for (int i = 0; i < subjects.size(); ++i) {
        auto box = new QWidget(this);
        auto row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto field = new QLineEdit(subjects[i], box);
        field->setObjectName(QStringLiteral("subjectField"));
        QuestionFormStyle::decorateInput(field);
        row->addWidget(field, 1);
        auto closer = new QPushButton(box);
        closer->setCursor(Qt::PointingHandCursor);
        closer->setToolTip(QStringLiteral("Konuyu kaldır"));
        closer->setIcon(MaterialIcon::icon(QStringLiteral("close"), DarkTheme::textSecondary(), 14));
        closer->setFixedSize(22, 22);
        closer->setFlat(true);
        row->addWidget(closer);
        // Subject width plus 24 for the close button and spacing; place uses the same figure for a
        // subject piece, so the two must change together.
        box->setFixedSize(kSubjectWidth + 24, kPieceHeight);
        connect(field, &QLineEdit::textChanged, this,
                [this, i](const QString &text) { emit subjectEdited(m_index, i, text); });
        connect(closer, &QPushButton::clicked, this, [this, i] { emit subjectRemoved(m_index, i); });
        m_fields.append(field);
        m_closers.append(closer);
        m_pieces.append(box);
    }
    m_add = iconButton(QStringLiteral("add"), DarkTheme::blue(), QStringLiteral("Konu ekle"), this);
    m_add->setObjectName(QStringLiteral("addSubjectButton"));
    m_add->setText(QStringLiteral("+"));
    // The "+" shows text instead of an icon, so iconButton's icon is cleared and its stylesheet is
    // extended for white bold text.
    m_add->setIcon(QIcon());
    m_add->setStyleSheet(m_add->styleSheet()
                         + QStringLiteral(" QPushButton { color: white; font-weight: 800;"
                                          " font-size: 18px; }"));
    // Appended after the subjects so the flow places "+" last; the delete button is not a piece
    // and is placed separately.
    m_pieces.append(m_add);
    m_remove = iconButton(QStringLiteral("delete"), DarkTheme::red(), QStringLiteral("Günü sil"),
                          this);
    m_remove->setObjectName(QStringLiteral("removeDayButton"));
    connect(m_add, &QPushButton::clicked, this, [this] { emit subjectAdded(m_index); });
    connect(m_remove, &QPushButton::clicked, this, [this] { emit dayRemoved(m_index); });
    // The height is fixed to what heightForWidth answers rather than stretched, so a layout gives
    // the card exactly the rows it needs.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString ScheduleDayCard::numberText() const
{
    return QString::number(m_index + 1) + QStringLiteral(". GÜN");
}

int ScheduleDayCard::place(int width, bool move) const
{
    // Pieces flow between left, after the day label, and right, before the delete button. At width
    // 640, left = 16+72+10 = 98 and right = 640-16-40-10 = 574. Boxes are 224 wide, so the second
    // box ends at 556 and a third would end at 790, which wraps it to y = 66.
    const int left = kPadding + kNumberWidth + kGap;
    const int right = width - kPadding - kRemoveWidth - kGap;
    int x = left;
    int y = kPadding;
    for (QWidget *piece : m_pieces) {
        const int w = piece == m_add ? kRemoveWidth : kSubjectWidth + 24;
        // The x > left check keeps at least one piece on each row, so a piece wider than the free
        // space stays on its row instead of wrapping forever.
        if (x > left && x + w > right) {
            x = left;
            y += kPieceHeight + kGap;
        }
        // With move false the same pass only measures, which is what heightForWidth relies on.
        if (move)
            piece->move(x, y);
        x += w + kGap;
    }
    if (move) {
        m_number->move(kPadding, kPadding);
        m_remove->move(width - kPadding - kRemoveWidth, kPadding);
    }
    // The last row's bottom plus padding; with no subjects only "+" is placed, giving 16+40+16 =
    // 72.
    return y + kPieceHeight + kPadding;
}

int ScheduleDayCard::heightForWidth(int width) const
{
    return place(width, false);
}

QSize ScheduleDayCard::sizeHint() const
{
    // A preferred width of 640, with the height taken from the flow at that width.
    return QSize(640, heightForWidth(640));
}

QSize ScheduleDayCard::minimumSizeHint() const
{
    // The narrowest card that still fits one subject box between label and delete button:
    // 32+72+40+224+20 = 388 wide and one row, 72, high.
    return QSize(2 * kPadding + kNumberWidth + kRemoveWidth + kSubjectWidth + 24 + 2 * kGap,
                 kPieceHeight + 2 * kPadding);
}

void ScheduleDayCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Children are repositioned for the new width after the base handler has run.
    place(width(), true);
}

void ScheduleDayCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Inset by half a pixel so the 1-pixel outline falls on whole pixels and is not clipped at the
    // edges.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(path, DarkTheme::surface());
    painter.setPen(QPen(DarkTheme::hairline(), 1));
    painter.drawPath(path);
}

} // namespace veltora::content
