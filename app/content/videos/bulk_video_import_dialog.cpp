/*
 * Lets the user paste many video links, resolve each one in turn through the scraper service,
 * review the results as removable rows and write them all through the video store when the dialog
 * is submitted. fetchBulkVideos fills m_resolved; showResolved rebuilds the rows, heading and
 * submit button from that list; saveAll is the dialog's submit action and writes a snapshot of it.
 * Every change to the list bumps m_listVersion, which a running save checks before each write, and
 * m_fetching keeps a second fetch from starting and holds submit disabled. After each co_await a
 * QPointer tells whether the dialog was closed while it waited, and nothing more is touched if it
 * was.
 */
#include "app/content/videos/bulk_video_import_dialog.h"

#include "app/content/videos/video_fetch_button.h"
#include "app/content/videos/video_store.h"
#include "app/content/videos/youtube_scraper_service.h"
#include "app/services/error_text.h"
#include "app/ui/capped_text_edit.h"
#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

/// A few hundred links, a link a line.
constexpr int kMaxLinksLength = 20000;

// Built before the base constructor runs, so it uses no member. closableWhileBusy keeps "Kapat"
// usable during a save, and saveAll notices the close through its QPointer before the next write.
ui::EditDialog::Params dialogParams()
{
    ui::EditDialog::Params params;
    params.title = QStringLiteral("Çoklu Video / Toplu Link Ekleme");
    params.submitLabel = QStringLiteral("Tümünü Ekle");
    params.busyLabel = QStringLiteral("Kaydediliyor...");
    params.cancelLabel = QStringLiteral("Kapat");
    params.submitColor = ui::Theme::green();
    params.width = 750;
    params.closableWhileBusy = true;
    return params;
}

} // namespace

// saveAll is handed to the base as a lambda that captures this and runs only when the user
// submits, after construction has finished.
BulkVideoImportDialog::BulkVideoImportDialog(QWidget *anchor)
    : ui::EditDialog(anchor, dialogParams(), [this] { return saveAll(); })
    , m_anchor(anchor)
{
    setObjectName(QStringLiteral("BulkVideoImportDialog"));
    setDismissible(false);
    setMaximumSurfaceHeight(700);
    addCloseIcon();

    content()->addWidget(
        ui::QuestionFormStyle::label(QStringLiteral("Her satıra bir YouTube linki yapıştırın:"),
                                     ui::Theme::textSecondary(), 13, QFont::Bold, surface()));
    m_links = new ui::CappedTextEdit(kMaxLinksLength, surface());
    m_links->setObjectName(QStringLiteral("bulkLinks"));
    m_links->setPlaceholderText(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ\n"
                                               "https://www.youtube.com/watch?v=9bZkp7q19f0\n"
                                               "https://youtu.be/kJQP7kiw5Fk"));
    ui::QuestionFormStyle::decorateInput(m_links);
    // Six text lines plus 24 px for the input's padding: with a line spacing of 17 px the box is 6
    // * 17 + 24 = 126 px tall.
    m_links->setFixedHeight(m_links->fontMetrics().lineSpacing() * 6 + 24);
    content()->addWidget(m_links);

    m_fetch = VideoFetchButton::make(QStringLiteral("Tüm Linklerin Verilerini Çek"), surface());
    m_fetch->setObjectName(QStringLiteral("bulkFetchButton"));
    connect(m_fetch, &QPushButton::clicked, this, [this] { fetchBulkVideos(); });
    content()->addWidget(m_fetch);

    m_status = ui::QuestionFormStyle::label(QString(), ui::Theme::amber(), 13, QFont::Bold,
                                            surface());
    m_status->setObjectName(QStringLiteral("bulkStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
    content()->addWidget(m_status);

    m_heading = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 14, QFont::ExtraBold,
                                             surface());
    m_heading->setObjectName(QStringLiteral("resolvedHeading"));
    m_heading->hide();
    content()->addWidget(m_heading);

    auto scroll = new QScrollArea(surface());
    scroll->setObjectName(QStringLiteral("resolvedScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_rowsBox = new QWidget(scroll);
    m_rowsBox->setAutoFillBackground(false);
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 8, 0);
    m_rows->setSpacing(8);
    // The stretch stays the last item: showResolved inserts rows in front of it and removes
    // everything except it.
    m_rows->addStretch(1);
    scroll->setWidget(m_rowsBox);
    scroll->hide();
    content()->addWidget(scroll, 1);
    m_resolvedScroll = scroll;

    connect(this, &ui::EditDialog::busyChanged, this, [this] { updateSubmit(); });
    // Called once here so the dialog opens with submit hidden, because no video has been resolved
    // yet.
    updateSubmit();
    relayout();
}

QString BulkVideoImportDialog::statusText() const
{
    return m_status->text();
}

QPushButton *BulkVideoImportDialog::removeButton(int index) const
{
    return m_removeButtons.value(index);
}

void BulkVideoImportDialog::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
    emit statusChanged(text);
}

void BulkVideoImportDialog::updateSubmit()
{
    // The submit button's text is set again after every write; the count follows here.
    submitButton()->setVisible(!m_resolved.isEmpty());
    if (!isBusy())
        submitButton()->setText(QStringLiteral("Tümünü Ekle (%1)").arg(m_resolved.size()));
    // Disabled while a fetch runs, because m_resolved is cleared at the start of a fetch and
    // refilled only at its end.
    submitButton()->setEnabled(!isBusy() && !m_fetching);
}

// Returns at once while a fetch is running or when the text has no non-blank line. For example
// "a\n\n  b \r\n" gives the two lines "a" and "b".
QCoro::Task<void> BulkVideoImportDialog::fetchBulkVideos()
{
    if (m_fetching)
        co_return;
    QPointer<BulkVideoImportDialog> self(this);
    const QString text = m_links->toPlainText().trimmed();
    if (text.isEmpty())
        co_return;
    // Splitting on runs of CR and LF handles both Windows and Unix line ends. Lines made only of
    // spaces are dropped by the trimmed check below.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    QStringList lines;
    for (const QString &line : text.split(lineBreaks)) {
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    }
    if (lines.isEmpty())
        co_return;

    // The old list is cleared and its version bumped before the first await. The old rows
    // disappear at once, and a save still running on the old list stops at its next write.
    m_fetching = true;
    m_fetch->setEnabled(false);
    m_resolved.clear();
    ++m_listVersion;
    showResolved();
    setStatus(QString::number(lines.size()) + QStringLiteral(" adet link taranıyor..."));

    QList<YouTubeVideoMeta> found;
    // Links are resolved one after another, each awaited before the next, and the status counts up
    // as (1/5), (2/5) and so on.
    for (int i = 0; i < lines.size(); ++i) {
        setStatus(QStringLiteral("(%1/%2) Çekiliyor: ").arg(i + 1).arg(lines.size()) + lines[i]);
        QCoro::Task<std::optional<YouTubeVideoMeta>> fetching
            = YouTubeScraperService::fetchVideoDetails(lines[i]);
        const std::optional<YouTubeVideoMeta> meta = co_await fetching;
        // Closed meanwhile: the remaining lines are left.
        if (!self)
            co_return;
        // A link that does not resolve is dropped without a message. With 5 lines of which 2 fail,
        // the closing status reports 3 videos.
        if (meta)
            found.append(*meta);
    }
    // The list is assigned only after every line is done, so all the rows appear together; the
    // version is bumped again for this second change.
    m_resolved = found;
    ++m_listVersion;
    m_fetching = false;
    m_fetch->setEnabled(true);
    showResolved();
    setStatus(QStringLiteral("✅ ") + QString::number(found.size())
              + QStringLiteral(" adet video başarıyla çözümlendi. Kaydetmek için 'Tümünü "
                               "Veritabanına Ekle' butonuna basın."));
}

// Deletes every row except the trailing stretch, then builds one row per entry of m_resolved.
// m_removeButtons is rebuilt in the same order, so removeButton(i) belongs to row i.
void BulkVideoImportDialog::showResolved()
{
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        // Deleting the widget takes it out of the layout; the layout item is a separate object and
        // is deleted on its own.
        delete item->widget();
        delete item;
    }
    m_removeButtons.clear();
    for (int i = 0; i < m_resolved.size(); ++i) {
        const YouTubeVideoMeta &video = m_resolved[i];
        auto row = new QWidget(m_rowsBox);
        row->setObjectName(QStringLiteral("resolvedRow"));
        auto layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        ui::NetworkImage::Params picture;
        picture.size = QSize(70, 40);
        picture.radius = 6;
        picture.placeholderIcon = QStringLiteral("smart_display");
        auto cover = new ui::NetworkImage(picture, row);
        cover->setFixedSize(picture.size);
        cover->setUrl(QUrl(video.thumbnailUrl));
        layout->addWidget(cover);
        auto texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *title = ui::QuestionFormStyle::label(video.title, ui::Theme::text(), 13,
                                                     QFont::Bold, row);
        title->setMinimumWidth(1);
        // setMinimumWidth(1) lets the layout shrink the label below its text width. The title is
        // cut to 520 px with an ellipsis, and the tooltip keeps the full text.
        title->setText(title->fontMetrics().elidedText(video.title, Qt::ElideRight, 520));
        title->setToolTip(video.title);
        texts->addWidget(title);
        // The three fields are always joined, so an empty field still leaves its " • " separator
        // behind.
        texts->addWidget(ui::QuestionFormStyle::label(QStringList{video.instructor, video.subject,
                                                                  video.durationText}
                                                          .join(QStringLiteral(" • ")),
                                                      ui::Theme::textSecondary(), 12, QFont::Normal,
                                                      row));
        layout->addLayout(texts, 1);
        auto remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("removeResolved"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFlat(true);
        remove->setToolTip(QStringLiteral("Kaldır"));
        remove->setIcon(ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::red(), 18));
        // Each button captures its row index. Every removal rebuilds all the rows, so the indexes
        // stay in step with m_resolved; an index past the end does nothing.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            if (i < m_resolved.size()) {
                m_resolved.removeAt(i);
                ++m_listVersion;
                showResolved();
            }
        });
        layout->addWidget(remove);
        // Inserted at count() - 1 so that the new row lands just in front of the stretch.
        m_rows->insertWidget(m_rows->count() - 1, row);
        m_removeButtons.append(remove);
    }
    m_heading->setText(QStringLiteral("Çözümlenen Videolar (%1)").arg(m_resolved.size()));
    m_heading->setVisible(!m_resolved.isEmpty());
    m_resolvedScroll->setVisible(!m_resolved.isEmpty());
    updateSubmit();
    relayout();
}

// With an empty list this returns without writing anything. Otherwise it writes a copy of the list
// one video at a time. A failure shows on the status line and rethrows as an InputError with no
// text; success reports the written count on the anchor.
QCoro::Task<void> BulkVideoImportDialog::saveAll()
{
    if (m_resolved.isEmpty())
        co_return;
    QPointer<BulkVideoImportDialog> self(this);
    // The anchor has its own guard because the success message is shown on it, not on the dialog.
    QPointer<QWidget> anchor = m_anchor;
    setStatus(QStringLiteral("Videolar Firestore'a kaydediliyor..."));
    // Writes go from this copy and the version taken with it, so removing a row during the save
    // cannot change the list the loop walks.
    const QList<YouTubeVideoMeta> videos = m_resolved;
    const int version = m_listVersion;
    int written = 0;
    try {
        for (const YouTubeVideoMeta &video : videos) {
            // Closed meanwhile: nothing more is written and nothing is said.
            if (!self)
                co_return;
            // A row removed while saving stops the save before the next write.
            if (m_listVersion != version)
                throw std::runtime_error("Kayıt sırasında liste değişti.");
            QCoro::Task<void> write = VideoStore::import(video);
            co_await write;
            ++written;
        }
    } catch (const std::exception &e) {
        // Videos written before the failure stay stored; `written` counts them, but the failure
        // message does not report that count.
        const QString text = QStringLiteral("Kayıt hatası: ") + services::ErrorText::of(e);
        qDebug().noquote() << text;
        if (self)
            setStatus(text);
        // The status line tells; the dialog stays open with its list.
        throw InputError(QString());
    }
    // Shown only when both the dialog and the anchor still exist. A dialog closed after its last
    // write shows no success message.
    if (self && anchor) {
        ui::TransientMessageBar::show(anchor,
                                      QString::number(written)
                                          + QStringLiteral(" adet video başarıyla eklendi!"),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

} // namespace veltora::content
