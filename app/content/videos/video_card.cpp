/*
 * Draws one grid card for an AcademyVideo. The card is a rounded surface painted by hand; at the
 * top is a 16:9 cover with a play button and exam, price and duration badges over it. Below the
 * cover, a vertical layout holds subject, instructor, title, views and the edit and delete
 * buttons. bind copies the video into m_video, so the buttons' signals always carry the ids of the
 * video bound at the time of the click, and the same card can be bound again. The overlay badges
 * sit outside any layout, so placeOverlays moves and raises them after every bind and every
 * resize.
 */
#include "app/content/videos/video_card.h"

#include "app/content/videos/video_badge.h"
#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

// A text button tinted with its own colour: the background is the colour at 12% opacity and
// deepens to 22% on hover.
QPushButton *actionButton(const QString &text, const QString &icon, const QColor &color,
                          QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, color, 16));
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                                         " border-radius: 10px; padding: 8px 10px;"
                                         " font-weight: 700; }"
                                         " QPushButton:hover { background: %3; }")
                              .arg(ui::Theme::css(color),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.12)),
                                   ui::Theme::css(ui::Theme::withOpacity(color, 0.22))));
    return button;
}

// A borderless button that shows only its icon, at `size` px square.
QPushButton *iconButton(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto button = new QPushButton(parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, color, size));
    button->setIconSize(QSize(size, size));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; }"));
    return button;
}

} // namespace

VideoCard::VideoCard(QWidget *parent)
    : VideoItemWidget(parent)
{
    setObjectName(QStringLiteral("VideoCard"));
    setFixedHeight(kHeight);
    // The card's background comes from the rounded path in paintEvent, not from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);

    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(8);

    ui::NetworkImage::Params picture;
    // 320x180 is only the picture's starting size; resizeEvent sets the real size from the card's
    // width.
    picture.size = QSize(320, 180);
    picture.radius = 18;
    picture.placeholderIcon = QStringLiteral("smart_display");
    m_cover = new ui::NetworkImage(picture, this);
    m_cover->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_cover);

    m_play = new QPushButton(this);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setCursor(Qt::PointingHandCursor);
    m_play->setFixedSize(52, 52);
    m_play->setIcon(ui::MaterialIcon::icon(QStringLiteral("play_arrow"), ui::Theme::text(), 30));
    m_play->setIconSize(QSize(30, 30));
    m_play->setStyleSheet(QStringLiteral("QPushButton { background: %1;"
                                         " border: none; border-radius: 26px; }")
                              .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::red(), 220))));
    // The play button and the open icon both emit openRequested with the video id that is bound
    // when the click happens.
    connect(m_play, &QPushButton::clicked, this, [this] { emit openRequested(m_video.videoId); });

    // Over the picture, but children of the card: the picture is sized by the card.
    m_duration = VideoBadge::make(this);
    m_exam = VideoBadge::make(this);
    m_price = VideoBadge::make(this);

    auto details = new QVBoxLayout;
    details->setContentsMargins(14, 4, 14, 0);
    details->setSpacing(6);
    column->addLayout(details);

    auto subjectRow = new QHBoxLayout;
    m_subject = VideoBadge::make(this);
    subjectRow->addWidget(m_subject);
    subjectRow->addStretch(1);
    details->addLayout(subjectRow);

    m_instructor = ui::QuestionFormStyle::label(QString(), ui::Theme::textSecondary(), 12,
                                                QFont::DemiBold, this);
    m_instructor->setObjectName(QStringLiteral("instructor"));
    details->addWidget(m_instructor);

    m_title = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 15, QFont::Bold, this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setWordWrap(true);
    const int lineHeight = m_title->fontMetrics().lineSpacing();
    // The title always takes two text lines plus 2 px, whatever its length, so every card keeps
    // the same layout inside its fixed kHeight.
    m_title->setFixedHeight(lineHeight * 2 + 2);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details->addWidget(m_title);
    // The stretch pushes the view count and the action buttons to the bottom of the card.
    details->addStretch(1);

    auto viewsRow = new QHBoxLayout;
    m_views = ui::QuestionFormStyle::label(QString(), ui::Theme::textTertiary(), 12,
                                           QFont::DemiBold, this);
    m_views->setObjectName(QStringLiteral("views"));
    viewsRow->addWidget(m_views);
    viewsRow->addStretch(1);
    m_open = iconButton(QStringLiteral("open_in_new"), ui::Theme::textSecondary(), 18, this);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->setToolTip(QStringLiteral("YouTube'da Aç"));
    connect(m_open, &QPushButton::clicked, this, [this] { emit openRequested(m_video.videoId); });
    viewsRow->addWidget(m_open);
    details->addLayout(viewsRow);

    auto actions = new QHBoxLayout;
    actions->setSpacing(8);
    m_edit = actionButton(QStringLiteral("Düzenle"), QStringLiteral("edit"), ui::Theme::blue(),
                          this);
    m_edit->setObjectName(QStringLiteral("editButton"));
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_video.documentId); });
    m_delete = actionButton(QStringLiteral("Sil"), QStringLiteral("delete"), ui::Theme::red(), this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    // Sends the stored title, or "Video" when the document has none, rather than the display
    // default that fromData gives a missing title.
    connect(m_delete, &QPushButton::clicked, this, [this] {
        emit deleteRequested(m_video.documentId, m_video.storedTitle.isEmpty()
                                                     ? QStringLiteral("Video")
                                                     : m_video.storedTitle);
    });
    actions->addWidget(m_edit, 1);
    actions->addWidget(m_delete, 1);
    details->addLayout(actions);
}

void VideoCard::bind(const AcademyVideo &video)
{
    m_video = video;
    // An empty coverUrl becomes an empty QUrl. The picture is given a new URL only when it
    // differs, so binding the same video again leaves the picture alone.
    const QUrl cover = video.coverUrl.isEmpty() ? QUrl() : QUrl(video.coverUrl);
    if (cover != m_cover->url())
        m_cover->setUrl(cover);
    // An empty duration hides its badge, but the badge is still set so that it has a size for
    // placeOverlays.
    m_duration->setVisible(!video.durationText.isEmpty());
    VideoBadge::set(m_duration, video.durationText,
                    ui::Theme::withOpacity(ui::Theme::shade(), 0.75));
    // The badge shows the raw exam key upper-cased with Turkish rules (kpss reads KPSS), on the
    // colour examColor picks.
    VideoBadge::set(m_exam, ui::TurkishText::toUpper(video.examType),
                    VideoBadge::examColor(video.examType));
    // A paid video at price 40 reads "★ 40 VP" on amber; a free one reads "ÜCRETSİZ" on green.
    VideoBadge::set(m_price,
                    VideoBadge::priceText(video.isFree, video.price, QStringLiteral(" VP")),
                    video.isFree ? ui::Theme::green() : VideoBadge::amber());
    VideoBadge::set(m_subject, video.subject, ui::Theme::withOpacity(ui::Theme::cyan(), 0.16),
                    ui::Theme::cyan());
    m_instructor->setText(QStringLiteral("👤 ") + video.instructor);
    m_title->setText(video.title);
    m_views->setText(AcademyVideo::formatViews(video.viewsCount) + QStringLiteral(" izlenme"));
    // Must run after the badges are set: the price and duration badges are right-aligned by their
    // width, and that width changes with their text.
    placeOverlays();
}

// Lists only the labels that are not explicitly hidden, so an empty duration is left out. The
// check does not depend on whether the card itself is shown.
QStringList VideoCard::shownTexts() const
{
    QStringList texts;
    for (const QLabel *label :
         {m_exam, m_price, m_duration, m_subject, m_instructor, m_title, m_views}) {
        if (!label->isHidden())
            texts.append(label->text());
    }
    return texts;
}

// The rect is inset by half a pixel so that the 1 px hairline falls on whole pixels instead of
// being blurred across two.
void VideoCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    painter.fillPath(card, ui::Theme::surface());
    painter.setPen(ui::Theme::hairline());
    painter.drawPath(card);
}

void VideoCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cover spans the card's width at 16:9, capped at kMaxCoverHeight. A width of 300 gives
    // 300 * 9 / 16 = 168; a width of 400 gives 225, which is capped to 196.
    m_cover->setFixedSize(width(), qMin(width() * 9 / 16, kMaxCoverHeight));
    placeOverlays();
}

void VideoCard::placeOverlays()
{
    const int coverHeight = m_cover->height();
    // The play button is centred on the cover. Exam sits 10 px in at the top left, price at the
    // top right, and duration at the cover's bottom right.
    m_play->move((width() - m_play->width()) / 2, (coverHeight - m_play->height()) / 2);
    m_exam->move(10, 10);
    m_price->move(width() - m_price->width() - 10, 10);
    m_duration->move(width() - m_duration->width() - 10, coverHeight - m_duration->height() - 10);
    // Raised so that the overlays stay above the cover whatever the children's stacking order.
    for (QWidget *overlay : {static_cast<QWidget *>(m_play), static_cast<QWidget *>(m_exam),
                             static_cast<QWidget *>(m_price), static_cast<QWidget *>(m_duration)})
        overlay->raise();
}

} // namespace veltora::content
