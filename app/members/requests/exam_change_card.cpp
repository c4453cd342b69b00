/*
 * Builds and fills the body of a request card for an exam change. The constructor lays out a
 * header with an icon, a heading, an elided student line and a status chip, then two framed exam
 * boxes joined by an arrow, a note box, an info line and an actions row. bind stores a copy of the
 * request and fills the texts; both bind and setBusy store the busy flag and end in updateButtons,
 * which derives every button's visibility and enabled state from the stored request and flag
 * together. The buttons emit decisionRequested or clearRequested with that stored copy.
 */
#include "app/members/requests/exam_change_card.h"

#include "app/members/requests/exam_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::members {

namespace {

// Plain text keeps member-written notes and names from being read as markup; word wrap lets long
// texts grow the card downwards.
QLabel *plainLabel(QWidget *parent, const QString &style)
{
    auto label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

/// A framed box with a small caption over the exam's label.
QFrame *examBox(const QString &caption, QLabel **value, QWidget *parent)
{
    // The object name scopes the "#examBox" rule to this frame; QLabel derives from QFrame, so a
    // rule by type would also put the border and fill on the labels inside.
    auto box = new QFrame(parent);
    box->setObjectName(QStringLiteral("examBox"));
    box->setStyleSheet(
        QStringLiteral("#examBox { background: %1; border: 1px"
                       " solid %2; border-radius: 10px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline())));
    auto column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addWidget(
        plainLabel(box, QStringLiteral("color: %1;"
                                       " font-size: 10px; font-weight: bold;")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.5)))));
    // The caption label is the first widget added to the column, so itemAt(0) is it; adding
    // anything before it would make this cast hit the wrong widget.
    static_cast<QLabel *>(column->itemAt(0)->widget())->setText(caption);
    *value = plainLabel(box, QStringLiteral("color: %1; font-weight: bold;")
                                 .arg(ui::Theme::css(ui::Theme::text())));
    column->addWidget(*value);
    return box;
}

QPushButton *actionButton(const QString &text, const QColor &color, bool filled, QWidget *parent)
{
    // A filled button draws theme text on the given colour, an outlined one draws the colour on a
    // transparent fill; both share a faded disabled look and a border at 60 percent of the colour.
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                       " border-radius: 8px; padding: 6px 14px; font-weight: bold; }"
                       "QPushButton:disabled { color: %4;"
                       " background: %5; border-color: %6; }")
            .arg(filled ? ui::Theme::css(ui::Theme::text()) : color.name(),
                 filled ? color.name() : QStringLiteral("transparent"),
                 ui::Theme::css(ui::Theme::withOpacity(color, 0.6)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.35)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.05)),
                 ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.1))));
    return button;
}

} // namespace

ExamChangeCard::ExamChangeCard(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto top = new QHBoxLayout;
    auto icon = new QLabel(this);
    icon->setPixmap(ui::MaterialIcon::icon(QStringLiteral("change_circle"), ui::Theme::amber(), 26)
                        .pixmap(26, 26));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto heading = plainLabel(this,
                              QStringLiteral("color: %1;").arg(ui::Theme::css(ui::Theme::amber())));
    heading->setFont(ui::Theme::headingFont(14, QFont::Bold, 0.5));
    heading->setText(QStringLiteral("HEDEF SINAV DEĞİŞİKLİĞİ TALEBİ"));
    titles->addWidget(heading);
    // A long name or address ends in an ellipsis; the card keeps its height.
    m_student = new ui::ElidedLabel(QString(), 0, this);
    // An ignored horizontal policy lets the layout shrink the label below its text width, so it
    // elides instead of widening the card.
    m_student->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_student->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.75))));
    titles->addWidget(m_student);
    top->addLayout(titles, 1);
    // Text and colour of the chip are set in bind from the request's status.
    m_chip = new QLabel(this);
    m_chip->setTextFormat(Qt::PlainText);
    top->addWidget(m_chip, 0, Qt::AlignTop);
    column->addLayout(top);

    auto exams = new QHBoxLayout;
    exams->setSpacing(10);
    // Both boxes get stretch 1, so the current and requested exams share the width equally around
    // the arrow.
    exams->addWidget(examBox(QStringLiteral("MEVCUT SINAV"), &m_current, this), 1);
    auto arrow = new QLabel(this);
    arrow->setPixmap(
        ui::MaterialIcon::icon(QStringLiteral("arrow_forward"), ui::Theme::textSecondary(), 22)
            .pixmap(22, 22));
    exams->addWidget(arrow);
    exams->addWidget(examBox(QStringLiteral("TALEP EDİLEN SINAV"), &m_requested, this), 1);
    column->addLayout(exams);

    // bind hides this whole box when the request carries no note.
    m_noteBox = new QFrame(this);
    m_noteBox->setObjectName(QStringLiteral("noteBox"));
    m_noteBox->setStyleSheet(
        QStringLiteral("#noteBox { background: %1; border: 1px"
                       " solid %2; border-radius: 8px; }")
            .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline())));
    auto note = new QVBoxLayout(m_noteBox);
    note->setContentsMargins(10, 8, 10, 8);
    auto noteCaption = plainLabel(m_noteBox,
                                  QStringLiteral("color: %1;"
                                                 " font-size: 11px;")
                                      .arg(ui::Theme::css(
                                          ui::Theme::withOpacity(ui::Theme::text(), 0.5))));
    noteCaption->setText(QStringLiteral("Öğrencinin Açıklaması / Notu:"));
    note->addWidget(noteCaption);
    m_note = plainLabel(m_noteBox,
                        QStringLiteral("color: %1;")
                            .arg(ui::Theme::css(ui::Theme::withOpacity(ui::Theme::text(), 0.85))));
    note->addWidget(m_note);
    column->addWidget(m_noteBox);

    auto info = plainLabel(this, QStringLiteral("color: %1; font-size: 11px;")
                                     .arg(ui::Theme::css(
                                         ui::Theme::withOpacity(ui::Theme::text(), 0.45))));
    info->setText(QStringLiteral(
        "ℹ️ Onaylandığında öğrencinin ders programı ve hedefi yeni sınava "
        "göre güncellenir ve bildirim gönderilir."));
    column->addWidget(info);

    // The buttons sit in their own widget so that updateButtons can hide the whole row when no
    // button applies.
    m_actions = new QWidget(this);
    auto actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    m_noExam = plainLabel(m_actions, QStringLiteral("color: %1; font-size: 11px;")
                                         .arg(ui::Theme::css(ui::Theme::orange())));
    // updateButtons shows this hint only beside visible decision buttons when no requested exam is
    // named.
    m_noExam->setText(kNoExamTip);
    actions->addWidget(m_noExam, 1);
    actions->addStretch(1);
    m_reject = actionButton(QStringLiteral("TALEBİ REDDET"), ui::Theme::red(), false, m_actions);
    m_approve = actionButton(QStringLiteral("DEĞİŞİMİ ONAYLA"), ui::Theme::green(), true, m_actions);
    m_clear = actionButton(QStringLiteral("Talebi Temizle"), ui::Theme::textSecondary(), false,
                           m_actions);
    // The order puts clear first and approve rightmost in the row.
    actions->addWidget(m_clear);
    actions->addWidget(m_reject);
    actions->addWidget(m_approve);
    column->addWidget(m_actions);

    // Each signal carries the request copy stored at the last bind, not a fresh read of the
    // document.
    connect(m_reject, &QPushButton::clicked, this,
            [this] { emit decisionRequested(m_request, false); });
    connect(m_approve, &QPushButton::clicked, this,
            [this] { emit decisionRequested(m_request, true); });
    connect(m_clear, &QPushButton::clicked, this, [this] { emit clearRequested(m_request); });
}

void ExamChangeCard::bind(const AdminRequest &request, bool busy)
{
    m_request = request;
    // The name falls back to the address, then to "Öğrenci". Example: both empty gives "Öğrenci:
    // Öğrenci • E-posta belirtilmemiş"; an empty name with address "x" gives "Öğrenci: x • x".
    QString name = request.displayName;
    if (name.isEmpty())
        name = request.email;
    if (name.isEmpty())
        name = QStringLiteral("Öğrenci");
    const QString email = request.email.isEmpty() ? QStringLiteral("E-posta belirtilmemiş")
                                                  : request.email;
    m_student->setFullText(QStringLiteral("Öğrenci: ") + name + QStringLiteral(" • ") + email);

    // Any status other than resolved or rejected, unknown values included, shows as the orange
    // pending chip.
    QString chip = QStringLiteral("BEKLİYOR");
    QColor tone = ui::Theme::orange();
    if (request.status == AdminRequest::resolved) {
        chip = QStringLiteral("ONAYLANDI");
        tone = ui::Theme::green();
    } else if (request.status == AdminRequest::rejected) {
        chip = QStringLiteral("REDDEDİLDİ");
        tone = ui::Theme::red();
    }
    m_chip->setText(chip);
    // Both %1 markers take the one colour, so the text and the border match.
    m_chip->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid %1;"
                                         " border-radius: 10px; padding: 2px 10px;"
                                         " font-size: 11px; font-weight: bold; }")
                              .arg(tone.name()));
    m_current->setText(ExamLabel::of(request.currentExam));
    m_requested->setText(ExamLabel::of(request.requestedExam));
    // The box is hidden when the note is empty, so no caption stands over an empty text.
    m_noteBox->setVisible(!request.examNote.isEmpty());
    m_note->setText(request.examNote);
    // The flag is stored before updateButtons, which reads it instead of taking a parameter.
    m_busy = busy;
    updateButtons();
}

void ExamChangeCard::setBusy(bool busy)
{
    m_busy = busy;
    updateButtons();
}

void ExamChangeCard::updateButtons()
{
    // Decisions need both a pending request and a subject account id. Example: a pending request
    // with an empty subjectUid makes deciding and decided both false, so the whole actions row is
    // hidden.
    const bool deciding = m_request.isPending() && !m_request.subjectUid.isEmpty();
    const bool decided = !m_request.isPending();
    m_reject->setVisible(deciding);
    m_approve->setVisible(deciding);
    m_clear->setVisible(decided);
    m_actions->setVisible(deciding || decided);
    // Reject and clear depend only on busy; approve also needs a requested exam.
    m_reject->setEnabled(!m_busy);
    m_clear->setEnabled(!m_busy);
    const bool approvable = m_request.hasRequestedExam();
    m_approve->setEnabled(!m_busy && approvable);
    // The tooltip explains the disabled approve button and is cleared once the request can be
    // approved.
    m_approve->setToolTip(approvable ? QString() : kNoExamTip);
    // The hint shows only next to visible decision buttons, never beside the clear button of a
    // decided request.
    m_noExam->setVisible(deciding && !approvable);
}

} // namespace veltora::members
