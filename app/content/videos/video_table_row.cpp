/*
 * Lays out a table row with fixed columns, and the header that matches it. Both use columns() for
 * the same margins and spacing, and addCell() to size each cell from kWidths, so the header titles
 * sit over their row's cells. minimumTableWidth sums the same widths. A row is built once with
 * empty cells; bind() then fills it from a video and can be called again to show another video.
 * The row's three buttons emit its requests using the fields of the video bound last.
 */
#include "app/content/videos/video_table_row.h"

#include "app/content/videos/video_badge.h"
#include "app/ui/elided_label.h"
#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <iterator>

namespace veltora::content {

namespace {

/// Widths of the columns; 0 marks the title column, which takes the rest, at least
/// kTitleWidth. Every cell is given its width whatever it holds, so that the columns of
/// the header and of every row line up.
constexpr int kWidths[] = {96, 0, 150, 130, 70, 80, 80, 170, 230};
// The narrowest width of the flexible title column; minimumTableWidth counts the title column at
// this width.
constexpr int kTitleWidth = 300;
constexpr int kRowMargin = 14;
constexpr int kSpacing = 12;

// Shared by the header and the rows: the same side margins and spacing keep their columns aligned.
QHBoxLayout *columns(QWidget *row)
{
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    layout->setSpacing(kSpacing);
    return layout;
}

void addCell(QHBoxLayout *layout, int column, QWidget *cell)
{
    // A fixed column gets an exact width and stretch 0. The title column gets stretch 1 and an
    // Ignored horizontal policy, so the size hint of its text does not widen it; it takes the
    // space left over, never less than kTitleWidth.
    if (kWidths[column] > 0) {
        cell->setFixedWidth(kWidths[column]);
    } else {
        cell->setMinimumWidth(kTitleWidth);
        cell->setSizePolicy(QSizePolicy::Ignored, cell->sizePolicy().verticalPolicy());
    }
    layout->addWidget(cell, kWidths[column] > 0 ? 0 : 1);
}

/// A cell of one line that shows a long text cut with an ellipsis.
ui::ElidedLabel *textCell(const QColor &color, int weight, QWidget *parent)
{
    auto label = new ui::ElidedLabel(QString(), 0, parent);
    // The caller may change this font afterwards; the title cell replaces it with a 13-point one.
    label->setFont(ui::Theme::bodyFont(12, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The badge keeps its own width at the left, and the stretch fills the rest of the fixed-width
// cell.
QWidget *badgeCell(QLabel *badge, QWidget *parent)
{
    auto cell = new QWidget(parent);
    auto layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(badge);
    layout->addStretch(1);
    return cell;
}

QPushButton *smallButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    // The text is in the given colour, on a background of the same colour at 12% opacity.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: none;"
                       " border-radius: 8px; padding: 6px 10px;"
                       " font-weight: 700; }")
            .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.12))));
    return button;
}

} // namespace

int VideoTableRow::minimumTableWidth()
{
    // Margins on both sides, plus one spacing between each pair of the nine columns, plus each
    // column's width, with kTitleWidth for the title: 28 + 8×12 +
    // (96+300+150+130+70+80+80+170+230) = 28 + 96 + 1306 = 1430.
    int width = 2 * kRowMargin + (int(std::size(kWidths)) - 1) * kSpacing;
    for (const int column : kWidths)
        width += column > 0 ? column : kTitleWidth;
    return width;
}

const QStringList &VideoTableRow::columnTitles()
{
    static const QStringList titles{QStringLiteral("KAPAK"),   QStringLiteral("VİDEO BAŞLIĞI"),
                                    QStringLiteral("EĞİTMEN"), QStringLiteral("BRANŞ"),
                                    QStringLiteral("SINAV"),   QStringLiteral("SÜRE"),
                                    QStringLiteral("İZLENME"), QStringLiteral("ÜCRET"),
                                    QStringLiteral("İŞLEMLER")};
    return titles;
}

QWidget *VideoTableRow::header(QWidget *parent)
{
    auto row = new QWidget(parent);
    row->setObjectName(QStringLiteral("videoTableHeader"));
    // Gets the same minimum as a row, so the header is never narrower than the rows under it.
    row->setMinimumWidth(minimumTableWidth());
    row->setFixedHeight(36);
    QHBoxLayout *layout = columns(row);
    // Index i picks both the title and its width from kWidths, so columnTitles and kWidths must
    // keep the same nine entries in the same order.
    for (int i = 0; i < columnTitles().size(); ++i) {
        addCell(layout, i,
                ui::QuestionFormStyle::label(columnTitles()[i], ui::Theme::textTertiary(), 11,
                                             QFont::ExtraBold, row));
    }
    return row;
}

VideoTableRow::VideoTableRow(const QString &thumbnailBaseUrl, QWidget *parent)
    : VideoItemWidget(parent)
    , m_thumbnailBase(thumbnailBaseUrl)
{
    setObjectName(QStringLiteral("VideoTableRow"));
    setFixedHeight(kHeight);
    setMinimumWidth(minimumTableWidth());
    QHBoxLayout *layout = columns(this);

    ui::NetworkImage::Params picture;
    // An 80×45 cover (16:9) fits inside the 96-pixel first column.
    picture.size = QSize(80, 45);
    picture.radius = 8;
    picture.placeholderIcon = QStringLiteral("broken_image");
    m_cover = new ui::NetworkImage(picture, this);
    m_cover->setFixedSize(picture.size);
    addCell(layout, 0, m_cover);

    // At most two whole lines of the title, cut at a word with an ellipsis.
    m_title = textCell(ui::Theme::text(), QFont::Bold, this);
    m_title->setObjectName(QStringLiteral("tableTitle"));
    m_title->setFont(ui::Theme::bodyFont(13, QFont::Bold));
    m_title->setMaximumLines(2);
    addCell(layout, 1, m_title);
    m_instructor = textCell(ui::Theme::textSecondary(), QFont::Normal, this);
    addCell(layout, 2, m_instructor);
    m_subject = VideoBadge::make(this);
    // Caps the badge at its column's width, so a long subject cannot grow past the cell.
    m_subject->setMaximumWidth(kWidths[3]);
    addCell(layout, 3, badgeCell(m_subject, this));
    m_exam = textCell(ui::Theme::text(), QFont::ExtraBold, this);
    addCell(layout, 4, m_exam);
    m_duration = textCell(ui::Theme::textSecondary(), QFont::DemiBold, this);
    addCell(layout, 5, m_duration);
    m_views = textCell(ui::Theme::textSecondary(), QFont::DemiBold, this);
    addCell(layout, 6, m_views);
    m_price = textCell(ui::Theme::text(), QFont::Bold, this);
    addCell(layout, 7, m_price);

    auto actions = new QWidget(this);
    auto actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    m_open = new QPushButton(actions);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->setCursor(Qt::PointingHandCursor);
    m_open->setFlat(true);
    m_open->setToolTip(QStringLiteral("YouTube'da Aç"));
    m_open->setIcon(
        ui::MaterialIcon::icon(QStringLiteral("open_in_new"), ui::Theme::textSecondary(), 18));
    // The lambdas read m_video when the button is clicked, so the buttons act on the video bound
    // last, not on the one present when they were connected.
    connect(m_open, &QPushButton::clicked, this, [this] { emit openRequested(m_video.videoId); });
    m_edit = smallButton(QStringLiteral("Düzenle"), ui::Theme::blue(), actions);
    m_edit->setObjectName(QStringLiteral("editButton"));
    connect(m_edit, &QPushButton::clicked, this, [this] { emit editRequested(m_video.documentId); });
    m_delete = smallButton(QStringLiteral("Sil"), ui::Theme::red(), actions);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    connect(m_delete, &QPushButton::clicked, this,
            [this] { emit deleteRequested(m_video.documentId, m_video.title); });
    actionRow->addWidget(m_open);
    actionRow->addWidget(m_edit);
    actionRow->addWidget(m_delete);
    actionRow->addStretch(1);
    addCell(layout, 8, actions);
}

void VideoTableRow::bind(const AcademyVideo &video)
{
    // Keeps the whole video, so the buttons can later emit its video id, document id and title.
    m_video = video;
    const QUrl cover(video.coverUrl.isEmpty()
                         ? m_thumbnailBase + QStringLiteral("/vi/") + video.videoId
                               + QStringLiteral("/hqdefault.jpg")
                         : video.coverUrl);
    // The URL is set only when it changed, so rebinding with the same cover leaves the image as it
    // is.
    if (cover != m_cover->url())
        m_cover->setUrl(cover);
    m_title->setFullText(video.title);
    m_instructor->setFullText(video.instructor);
    VideoBadge::set(m_subject, video.subject, ui::Theme::withOpacity(ui::Theme::cyan(), 0.16),
                    ui::Theme::cyan());
    // The exam text is upper-cased by Turkish rules, e.g. "kpss" shows as "KPSS".
    m_exam->setFullText(ui::TurkishText::toUpper(video.examType));
    m_duration->setFullText(video.durationText.isEmpty() ? QStringLiteral("-")
                                                         : video.durationText);
    m_views->setFullText(AcademyVideo::formatViews(video.viewsCount));
    // A paid price carries the points suffix, and its colour follows isFree: green when free,
    // amber when paid.
    m_price->setFullText(
        VideoBadge::priceText(video.isFree, video.price, QStringLiteral(" Veltora Puanı")));
    QPalette palette = m_price->palette();
    palette.setColor(QPalette::WindowText, video.isFree ? ui::Theme::green() : VideoBadge::amber());
    m_price->setPalette(palette);
}

QStringList VideoTableRow::shownTexts() const
{
    // The subject comes from the badge's text, the others from the full, uncut text of the labels,
    // so cutting a label with an ellipsis does not change what is returned.
    return {m_title->fullText(),    m_instructor->fullText(), m_subject->text(),
            m_exam->fullText(),     m_duration->fullText(),   m_views->fullText(),
            m_price->fullText()};
}

void VideoTableRow::paintEvent(QPaintEvent *)
{
    // Draws only a one-pixel line along the bottom edge, which separates the rows.
    QPainter painter(this);
    painter.setPen(ui::Theme::hairline());
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace veltora::content
