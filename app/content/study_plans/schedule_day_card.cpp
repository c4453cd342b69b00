/*
 * Builds one day of a study plan as a card frame with hand-placed children: a day label, a box per
 * subject with a line edit and close button, a "+" button and a delete button. Every edit, removal
 * and addition is reported as a signal with the day index and subject position; the card keeps
 * none of the data. The look comes from object names matched by the static styleSheet, so the
 * widgets here only set sizes and names. place flows the subject boxes and "+" into wrapping rows
 * and measures the height heightForWidth reports; setIndex renumbers a card after an earlier day
 * is removed.
 */
#include "app/content/study_plans/schedule_day_card.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace veltora::content {

namespace {

constexpr int kPadding = 16;
constexpr int kGap = 10;
constexpr int kPieceHeight = 40;
constexpr int kNumberWidth = 72;
constexpr int kRemoveWidth = 40;

// The object name is set here because styleSheet selects each button by it; the fixed size matches
// a row's piece height.
QPushButton *iconButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setFixedSize(kRemoveWidth, kPieceHeight);
    return button;
}

QIcon closeIcon()
{
    return ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::textSecondary(), 14);
}

QIcon deleteIcon()
{
    return ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 18);
}

} // namespace

ScheduleDayCard::ScheduleDayCard(int index, const QStringList &subjects, QWidget *parent)
    : ui::CardFrame(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("scheduleDayCard"));
    m_number = new QLabel(numberText(), this);
    // Ties the label to the QLabel#dayNumber rule of styleSheet.
    m_number->setObjectName(QStringLiteral("dayNumber"));
    m_number->setTextFormat(Qt::PlainText);
    m_number->setAlignment(Qt::AlignCenter);
    m_number->setFixedSize(kNumberWidth, kPieceHeight);

    for (int i = 0; i < subjects.size(); ++i) {
        auto box = new QWidget(this);
        auto row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto field = new QLineEdit(subjects[i], box);
        field->setObjectName(QStringLiteral("subjectField"));
        // Fixed to the piece height so the field fills its box, which place moves as one 40-pixel
        // piece.
        field->setFixedHeight(kPieceHeight);
        row->addWidget(field, 1);
        auto closer = new QPushButton(box);
        closer->setCursor(Qt::PointingHandCursor);
        closer->setToolTip(QStringLiteral("Konuyu kaldır"));
        closer->setIcon(closeIcon());
        closer->setFixedSize(22, 22);
        closer->setFlat(true);
        row->addWidget(closer);
        // Subject width plus 24 for the close button and spacing; place uses the same figure, so
        // the two must agree.
        box->setFixedSize(kSubjectWidth + 24, kPieceHeight);
        // i is captured at build time while m_index is read when the signal fires. A later
        // setIndex therefore changes the day reported, but subject positions stay those of
        // construction.
        connect(field, &QLineEdit::textChanged, this,
                [this, i](const QString &text) { emit subjectEdited(m_index, i, text); });
        connect(closer, &QPushButton::clicked, this, [this, i] { emit subjectRemoved(m_index, i); });
        m_fields.append(field);
        m_closers.append(closer);
        m_pieces.append(box);
    }
    m_add = iconButton(QStringLiteral("addSubjectButton"), QStringLiteral("Konu ekle"), this);
    m_add->setText(QStringLiteral("+"));
    // Appended after the subjects so "+" flows last; the delete button stays out of m_pieces and
    // is pinned at the top right.
    m_pieces.append(m_add);
    m_remove = iconButton(QStringLiteral("removeDayButton"), QStringLiteral("Günü sil"), this);
    m_remove->setIcon(deleteIcon());
    connect(m_add, &QPushButton::clicked, this, [this] { emit subjectAdded(m_index); });
    connect(m_remove, &QPushButton::clicked, this, [this] { emit dayRemoved(m_index); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ScheduleDayCard::setIndex(int index)
{
    // Only the label changes; the signal lambdas read m_index when they fire, so they report the
    // new day without reconnecting.
    m_index = index;
    m_number->setText(numberText());
}

QString ScheduleDayCard::styleSheet()
{
    // This fragment's placeholders are filled before it goes into the outer sheet, so they cannot
    // clash with the outer %1 to %6.
    const QString field = QStringLiteral("background: %1; color: %3; border: 1px solid %2;"
                                         " border-radius: 12px; padding: 0 12px;"
                                         " font-size: 14px;")
                              .arg(ui::Theme::css(ui::Theme::inputFill()),
                                   ui::Theme::css(ui::Theme::hairline()),
                                   ui::Theme::css(ui::Theme::text()));
    // Selects the label, the fields (with a cyan border on focus), the blue-tinted "+" and the
    // red-tinted delete button by the object names set in the constructor; %6, the text color, is
    // used twice.
    return QStringLiteral("QLabel#dayNumber { color: %6; background: %1; border-radius: 10px;"
                          " font-weight: 800; }"
                          " QLineEdit#subjectField { %2 }"
                          " QLineEdit#subjectField:focus { border: 1px solid %3; }"
                          " QPushButton#addSubjectButton { color: %6; background: %4;"
                          " border: none; border-radius: 10px; font-weight: 800;"
                          " font-size: 18px; }"
                          " QPushButton#removeDayButton { background: %5; border: none;"
                          " border-radius: 10px; }")
        .arg(ui::Theme::css(ui::Theme::blue()), field,
             ui::Theme::css(ui::Theme::withOpacity(ui::Theme::cyan(), 0.5)),
             ui::Theme::css(ui::Theme::withOpacity(ui::Theme::blue(), 0.12)),
             ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12)),
             ui::Theme::css(ui::Theme::text()));
}

QString ScheduleDayCard::numberText() const
{
    return QString::number(m_index + 1) + QStringLiteral(". GÜN");
}

int ScheduleDayCard::place(int width, bool move) const
{
    // Pieces wrap between left = 98 and right = width - 66. At width 400, right is 334: the first
    // box spans 98 to 322, and "+" at 332 would end at 372, so it wraps to y = 66 and the card
    // needs 66+40+16 = 122.
    const int left = kPadding + kNumberWidth + kGap;
    const int right = width - kPadding - kRemoveWidth - kGap;
    int x = left;
    int y = kPadding;
    for (QWidget *piece : m_pieces) {
        const int w = piece == m_add ? kRemoveWidth : kSubjectWidth + 24;
        // The x > left check keeps at least one piece on each row, even when it is wider than the
        // free space.
        if (x > left && x + w > right) {
            x = left;
            y += kPieceHeight + kGap;
        }
        if (move)
            piece->move(x, y);
        x += w + kGap;
    }
    if (move) {
        m_number->move(kPadding, kPadding);
        m_remove->move(width - kPadding - kRemoveWidth, kPadding);
    }
    // The last row's bottom plus padding; a day without subjects holds only "+" and is 72 high.
    return y + kPieceHeight + kPadding;
}

int ScheduleDayCard::heightForWidth(int width) const
{
    return place(width, false);
}

QSize ScheduleDayCard::sizeHint() const
{
    return QSize(640, heightForWidth(640));
}

QSize ScheduleDayCard::minimumSizeHint() const
{
    // One subject box between the label and the delete button: 32+72+40+224+20 = 388 wide, one row
    // of 72 high.
    return QSize(2 * kPadding + kNumberWidth + kRemoveWidth + kSubjectWidth + 24 + 2 * kGap,
                 kPieceHeight + 2 * kPadding);
}

void ScheduleDayCard::resizeEvent(QResizeEvent *event)
{
    // The base frame handles the resize first, then the children are moved for the new width.
    ui::CardFrame::resizeEvent(event);
    place(width(), true);
}

} // namespace veltora::content
