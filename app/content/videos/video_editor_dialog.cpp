/*
 * A form dialog that adds one lesson video or edits a stored one. Given an existing snapshot, it
 * loads the stored fields through loadExisting and adds a refresh link and a delete button;
 * without one it starts blank, free, under "Tarih" and the all-students exam key. fetchDataFromUrl
 * fills the fields from the scraper service and, when adding, also reads any stored copy so that
 * its price is shown; updatePreview follows the title, duration, views and cover fields. saveVideo
 * is the dialog's submit action: it checks the input, builds the full field map, and either
 * updates the existing document or adds one keyed by the video id. m_videoId holds the id of the
 * last loaded or fetched video and takes precedence over the link text when saving.
 */
#include "app/content/videos/video_editor_dialog.h"

#include "app/content/videos/exam_group.h"
#include "app/content/videos/video_fetch_button.h"
#include "app/content/videos/video_source_hosts.h"
#include "app/content/videos/video_store.h"
#include "app/content/videos/video_subject.h"
#include "app/content/videos/youtube_scraper_service.h"
#include "app/services/error_text.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::content {

using firestore::Map;
using firestore::Value;

namespace {

const QColor kRed = ui::Theme::red();
/// The price of a paid video whose price text is not a whole number.
constexpr qint64 kDefaultPrice = 25;
/// The description and the takeaways: as long as the video page's own description may be.
constexpr int kLongTextLength = 5000;

// Only the title differs between adding and editing.
ui::EditDialog::Params dialogParams(bool editing)
{
    ui::EditDialog::Params params;
    params.title = editing ? QStringLiteral("Video Bilgilerini Düzenle")
                           : QStringLiteral("Yeni Ders Videosu Ekle");
    params.submitLabel = QStringLiteral("Firestore'a Kaydet");
    params.busyLabel = QStringLiteral("Kaydediliyor...");
    params.cancelLabel = QStringLiteral("İptal");
    params.submitColor = kRed;
    params.width = 800;
    return params;
}

/// A stored value as the form shows it: text as it is, numbers as written.
QString formText(const Map &data, const QString &key, const QString &fallback = {})
{
    // A missing or null key gives the fallback. An integer 15400 gives "15400", a double 2.5 gives
    // "2.5", and booleans give "true" or "false". Arrays, maps and any other type also give the
    // fallback.
    const auto it = data.constFind(key);
    if (it == data.cend() || it->isNull())
        return fallback;
    if (it->type() == Value::Type::String)
        return it->toString();
    if (it->type() == Value::Type::Integer)
        return QString::number(it->toInt());
    if (it->type() == Value::Type::Double)
        return QString::number(it->toDouble());
    if (it->type() == Value::Type::Boolean)
        return it->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return fallback;
}

// `lines` becomes maxLines, so 1 makes a single-line field and 3 a multi-line one.
ui::AdminTextField *field(const QString &label, const QString &hint, QWidget *parent, int lines = 1,
                          int maxLength = ui::CappedTextEdit::kDefaultMaxLength)
{
    ui::AdminTextField::Params params;
    params.label = label;
    params.hint = hint;
    params.maxLines = lines;
    params.maxLength = maxLength;
    return new ui::AdminTextField(params, parent);
}

// Two fields side by side at equal stretch.
QHBoxLayout *pair(QWidget *left, QWidget *right)
{
    auto row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(left, 1);
    row->addWidget(right, 1);
    return row;
}

} // namespace

// buildForm must run before loadExisting, which writes into the fields it creates.
// updateFreeSwitch and updatePreview come after the load, so the price field's visibility and the
// preview follow the stored values.
VideoEditorDialog::VideoEditorDialog(QWidget *anchor,
                                     std::optional<firestore::DocumentSnapshot> existing,
                                     std::function<void()> onDeleted)
    : ui::EditDialog(anchor, dialogParams(existing.has_value()), [this] { return saveVideo(); })
    , m_existing(std::move(existing))
    , m_onDeleted(std::move(onDeleted))
    , m_anchor(anchor)
    , m_subjectValue(QStringLiteral("Tarih"))
    , m_examValue(ExamGroup::kAll)
{
    setObjectName(QStringLiteral("VideoEditorDialog"));
    setDismissible(false);
    setMaximumSurfaceHeight(850);
    setFillsHeight(true);
    addCloseIcon();
    buildForm();
    if (m_existing)
        loadExisting();
    updateFreeSwitch();
    updatePreview();
    relayout();
}

void VideoEditorDialog::buildForm()
{
    auto scroll = new QScrollArea(surface());
    scroll->setObjectName(QStringLiteral("editorScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto form = new QWidget(scroll);
    form->setAutoFillBackground(false);
    auto column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 12, 0);
    column->setSpacing(14);

    // The link box.
    auto linkHead = new QHBoxLayout;
    linkHead->addWidget(
        ui::QuestionFormStyle::label(QStringLiteral("YOUTUBE VİDEO BAĞLANTISI VEYA ID"),
                                     ui::Theme::textSecondary(), 12, QFont::Bold, form));
    linkHead->addStretch(1);
    // Only an existing video gets the refresh link, which runs the same fetch as the "Verileri
    // Çek" button.
    if (m_existing) {
        m_refresh = new QPushButton(QStringLiteral("YouTube'dan Verileri Yenile"), form);
        m_refresh->setObjectName(QStringLiteral("refreshButton"));
        m_refresh->setCursor(Qt::PointingHandCursor);
        m_refresh->setFlat(true);
        m_refresh->setIcon(ui::MaterialIcon::icon(QStringLiteral("refresh"), ui::Theme::cyan(), 16));
        m_refresh->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; border: none;"
                           " font-weight: 700; }"
                           " QPushButton:disabled { color: %2; }")
                .arg(ui::Theme::css(ui::Theme::cyan()), ui::Theme::css(ui::Theme::textFaint())));
        connect(m_refresh, &QPushButton::clicked, this, [this] { fetchDataFromUrl(); });
        linkHead->addWidget(m_refresh);
    }
    column->addLayout(linkHead);

    auto linkRow = new QHBoxLayout;
    linkRow->setSpacing(10);
    m_link = field(QString(),
                   QStringLiteral("Örn: https://www.youtube.com/watch?v=dQw4w9WgXcQ "
                                  "veya https://youtu.be/dQw4w9WgXcQ"),
                   form);
    m_link->setObjectName(QStringLiteral("linkField"));
    // Pressing Enter in the link field starts the same fetch as the button.
    connect(m_link->lineEdit(), &QLineEdit::returnPressed, this, [this] { fetchDataFromUrl(); });
    linkRow->addWidget(m_link, 1);
    m_fetch = VideoFetchButton::make(QStringLiteral("Verileri Çek"), form);
    m_fetch->setObjectName(QStringLiteral("fetchButton"));
    connect(m_fetch, &QPushButton::clicked, this, [this] { fetchDataFromUrl(); });
    linkRow->addWidget(m_fetch, 0, Qt::AlignBottom);
    column->addLayout(linkRow);

    m_status = ui::QuestionFormStyle::label(QString(), ui::Theme::amber(), 13, QFont::Bold, form);
    m_status->setObjectName(QStringLiteral("fetchStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
    column->addWidget(m_status);

    // The preview, while a video id is known.
    m_preview = new QWidget(form);
    m_preview->setObjectName(QStringLiteral("videoPreview"));
    auto previewRow = new QHBoxLayout(m_preview);
    previewRow->setContentsMargins(0, 0, 0, 0);
    previewRow->setSpacing(14);
    ui::NetworkImage::Params picture;
    picture.size = QSize(192, 108);
    picture.radius = 12;
    picture.placeholderIcon = QStringLiteral("broken_image");
    m_previewCover = new ui::NetworkImage(picture, m_preview);
    m_previewCover->setFixedSize(picture.size);
    previewRow->addWidget(m_previewCover);
    auto previewText = new QVBoxLayout;
    previewText->setSpacing(4);
    // What the form's fields hold shows here as typed, cut with an ellipsis where the row
    // is short of room: the preview never widens the dialog.
    m_previewId = ui::QuestionFormStyle::outsideLabel(ui::Theme::textTertiary(), 12, QFont::Bold,
                                                      m_preview);
    m_previewDuration = ui::QuestionFormStyle::outsideLabel(ui::Theme::textSecondary(), 13,
                                                            QFont::DemiBold, m_preview);
    m_previewViews = ui::QuestionFormStyle::outsideLabel(ui::Theme::textSecondary(), 13,
                                                         QFont::DemiBold, m_preview);
    // A fetched title takes two lines at most and ends there in an ellipsis.
    m_previewTitle = ui::QuestionFormStyle::outsideLabel(ui::Theme::text(), 15, QFont::Bold,
                                                         m_preview);
    m_previewTitle->setMaximumLines(2);
    for (ui::ElidedLabel *label : {m_previewId, m_previewDuration, m_previewViews, m_previewTitle}) {
        // The Ignored horizontal policy lets these labels shrink below their text width, which is
        // what makes them elide instead of widening the row.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        previewText->addWidget(label);
    }
    previewText->addStretch(1);
    previewRow->addLayout(previewText, 1);
    column->addWidget(m_preview);

    // The form.
    m_title = field(QStringLiteral("Video Başlığı"),
                    QStringLiteral("Örn: KPSS 2026 Tarih - İslamiyet Öncesi Türk Tarihi"), form);
    m_title->setObjectName(QStringLiteral("titleField"));
    m_instructor = field(QStringLiteral("Eğitmen / Kanal Adı"),
                         QStringLiteral("Örn: Veltora / Hoca Adı"), form);
    m_instructor->setObjectName(QStringLiteral("instructorField"));
    column->addLayout(pair(m_title, m_instructor));

    QList<ui::AdminDropdown::Item> subjects;
    // Each subject label serves as both the stored value and the text shown.
    for (const QString &label : VideoSubject::labels())
        subjects.append({label, label});
    // The callback keeps m_subjectValue, which saveVideo writes, and shows the choice on the
    // dropdown; the exam dropdown below works the same way.
    m_subject = new ui::AdminDropdown({QStringLiteral("DERS / BRANŞ"), m_subjectValue, subjects,
                                       [this](const QString &value) {
                                           m_subjectValue = value;
                                           m_subject->setValue(value);
                                       }},
                                      form);
    m_subject->setObjectName(QStringLiteral("subjectChoice"));
    QList<ui::AdminDropdown::Item> exams;
    for (const QString &key : ExamGroup::keys())
        exams.append({key, ExamGroup::editorLabel(key)});
    m_exam = new ui::AdminDropdown({QStringLiteral("HEDEF SINAV"), m_examValue, exams,
                                    [this](const QString &value) {
                                        m_examValue = value;
                                        m_exam->setValue(value);
                                    }},
                                   form);
    m_exam->setObjectName(QStringLiteral("examChoice"));
    column->addLayout(pair(m_subject, m_exam));

    m_duration = field(QStringLiteral("Video Süresi"), QStringLiteral("Örn: 24:15"), form);
    m_duration->setObjectName(QStringLiteral("durationField"));
    m_views = field(QStringLiteral("İzlenme Sayısı"), QStringLiteral("Örn: 15400"), form);
    m_views->setObjectName(QStringLiteral("viewsField"));
    column->addLayout(pair(m_duration, m_views));

    m_free = new QCheckBox(form);
    m_free->setObjectName(QStringLiteral("freeSwitch"));
    // A new video starts free, so the price field stays hidden until the switch is turned off.
    m_free->setChecked(true);
    m_free->setCursor(Qt::PointingHandCursor);
    connect(m_free, &QCheckBox::toggled, this, [this] { updateFreeSwitch(); });
    column->addWidget(m_free);
    m_price = field(QStringLiteral("Veltora Puanı (VP)"), QStringLiteral("25"), form);
    m_price->setObjectName(QStringLiteral("priceField"));
    // The field starts with the text "0" while its hint shows 25. A paid video saved without
    // touching the field therefore gets price 0, not 25.
    m_price->setText(QStringLiteral("0"));
    column->addWidget(m_price);

    m_description = field(QStringLiteral("Açıklama / Ders Özeti"),
                          QStringLiteral("Video hakkında kısa özet veya açıklama..."), form, 3,
                          kLongTextLength);
    m_description->setObjectName(QStringLiteral("descriptionField"));
    column->addWidget(m_description);
    m_takeaways = field(QStringLiteral("Önemli Noktalar (Her Satıra Bir Madde)"),
                        QStringLiteral("Örn:\n- İslamiyet öncesi Türk kitabeleri analizi\n"
                                       "- ÖSYM'nin en çok sorduğu soru tipleri"),
                        form, 3, kLongTextLength);
    m_takeaways->setObjectName(QStringLiteral("takeawaysField"));
    column->addWidget(m_takeaways);
    m_cover = field(QStringLiteral("Özel Kapak Resmi Linki (İsteğe Bağlı)"),
                    QStringLiteral("Otomatik YouTube kapağı haricinde görsel girmek isterseniz "
                                   "URL yapıştırın"),
                    form);
    m_cover->setObjectName(QStringLiteral("coverField"));
    column->addWidget(m_cover);

    if (m_existing) {
        // In the footer, left of "İptal": always in reach, whatever the form's scroll.
        m_delete = new QPushButton(QStringLiteral("Videoyu Sil"), surface());
        m_delete->setObjectName(QStringLiteral("deleteVideoButton"));
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setIcon(ui::MaterialIcon::icon(QStringLiteral("delete"), ui::Theme::red(), 18));
        m_delete->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: %2;"
                           " border: none; border-radius: 10px;"
                           " padding: 10px 14px; font-weight: 800; }")
                .arg(ui::Theme::css(ui::Theme::red()),
                     ui::Theme::css(ui::Theme::withOpacity(ui::Theme::red(), 0.12))));
        connect(m_delete, &QPushButton::clicked, this, [this] { deleteCurrentVideo(); });
        // The delete button follows the dialog's busy state, so it cannot be pressed while a save
        // runs.
        connect(this, &ui::EditDialog::busyChanged, m_delete, &QWidget::setDisabled);
        footer()->insertWidget(0, m_delete);
    }
    column->addStretch(1);
    scroll->setWidget(form);
    content()->addWidget(scroll, 1);

    // Room above the upper-cased labels for the marks of capitals such as Ğ.
    for (QLabel *label : form->findChildren<QLabel *>(QStringLiteral("fieldLabel")))
        label->setContentsMargins(0, 3, 0, 0);

    // Only these four fields feed the preview; description, takeaways, subject and exam do not.
    for (ui::AdminTextField *watched : {m_title, m_duration, m_views, m_cover})
        connect(watched, &ui::AdminTextField::textChanged, this, [this] { updatePreview(); });
}

// A missing youtubeVideoId falls back to the document id. The link field is rebuilt as a watch
// page URL from the configured hosts, not read from the store. takeaways become one line per
// element, or nothing when the stored value is not an array. A non-boolean isFree reads as free,
// and a missing view count reads as "0".
void VideoEditorDialog::loadExisting()
{
    const QString documentId = m_existing->id();
    const Map data = m_existing->data();
    m_videoId = formText(data, QStringLiteral("youtubeVideoId"), documentId);
    m_link->setText(VideoSourceHosts::fromSettings().watchPageUrl(m_videoId));
    m_title->setText(formText(data, QStringLiteral("title")));
    m_instructor->setText(formText(data, QStringLiteral("instructor")));
    m_duration->setText(formText(data, QStringLiteral("durationText")));
    m_description->setText(formText(data, QStringLiteral("description")));
    m_cover->setText(formText(data, QStringLiteral("coverUrl")));
    m_views->setText(formText(data, QStringLiteral("viewsCount"), QStringLiteral("0")));
    QStringList points;
    const Value takeaways = data.value(QStringLiteral("takeaways"));
    if (takeaways.type() == Value::Type::Array) {
        for (const Value &point : takeaways.toArray())
            points.append(point.toString());
    }
    m_takeaways->setText(points.join(QLatin1Char('\n')));
    m_subjectValue = formText(data, QStringLiteral("subject"), QStringLiteral("Tarih"));
    m_subject->setValue(m_subjectValue);
    m_examValue = formText(data, QStringLiteral("examType"), ExamGroup::kAll);
    m_exam->setValue(m_examValue);
    const Value isFree = data.value(QStringLiteral("isFree"));
    m_free->setChecked(isFree.type() == Value::Type::Boolean ? isFree.toBool() : true);
    m_price->setText(formText(data, QStringLiteral("price"), QStringLiteral("0")));
}

QString VideoEditorDialog::statusText() const
{
    // Empty while the status line is hidden, even if the label still holds an older text.
    return m_status->isHidden() ? QString() : m_status->text();
}

QColor VideoEditorDialog::statusColor() const
{
    // Reads back the colour that setStatus put into the label's palette.
    return m_status->palette().color(QPalette::WindowText);
}

// A text containing ✅ shows green, one containing "hata" (for example "Veri çekme hatası: …")
// shows red, and anything else shows amber. An empty text hides the line.
void VideoEditorDialog::setStatus(const QString &text)
{
    QColor color = ui::Theme::amber();
    if (text.contains(QStringLiteral("✅")))
        color = ui::Theme::green();
    else if (text.contains(QLatin1String("hata")))
        color = ui::Theme::red();
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, color);
    m_status->setPalette(palette);
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

// Switches the fetch button between idle and working, label and icon included, and holds the
// refresh link disabled for the same span.
void VideoEditorDialog::setFetching(bool fetching)
{
    m_fetching = fetching;
    m_fetch->setEnabled(!fetching);
    m_fetch->setText(fetching ? QStringLiteral("Çekiliyor...") : QStringLiteral("Verileri Çek"));
    m_fetch->setIcon(
        fetching ? ui::MaterialIcon::icon(QStringLiteral("hourglass_top"), ui::Theme::text(), 18)
                 : VideoFetchButton::idleIcon());
    if (m_refresh)
        m_refresh->setEnabled(!fetching);
}

void VideoEditorDialog::updatePreview()
{
    // The preview stays hidden until a video id is known. Typing a link does not set one; only a
    // fetch or loading a stored video does.
    m_preview->setVisible(!m_videoId.isEmpty());
    if (m_videoId.isEmpty())
        return;
    const QString cover = m_cover->text().trimmed();
    // An empty cover field falls back to the high-quality cover URL built from the video id.
    const QUrl coverUrl(cover.isEmpty() ? VideoSourceHosts::fromSettings().hqCoverUrl(m_videoId)
                                        : cover);
    // The picture gets a new URL only when it changes, so typing in the other watched fields
    // leaves it alone.
    if (coverUrl != m_previewCover->url())
        m_previewCover->setUrl(coverUrl);
    m_previewId->setFullText(QStringLiteral("ID: ") + m_videoId);
    const QString duration = m_duration->text();
    m_previewDuration->setFullText(
        QStringLiteral("⏱️ ")
        + (duration.isEmpty() ? QStringLiteral("Süre Belirtilmedi") : duration));
    // Shows the views field's text exactly as typed, with no formatting.
    m_previewViews->setFullText(QStringLiteral("👁️ ") + m_views->text()
                                + QStringLiteral(" izlenme"));
    const QString title = m_title->text();
    m_previewTitle->setFullText(title.isEmpty()
                                    ? QStringLiteral("Başlık çekildiğinde burada görünecek")
                                    : title);
}

// Returns an empty list while the preview is hidden; otherwise the full texts, before any eliding.
QStringList VideoEditorDialog::previewTexts() const
{
    if (m_preview->isHidden())
        return {};
    return {m_previewId->fullText(), m_previewDuration->fullText(), m_previewViews->fullText(),
            m_previewTitle->fullText()};
}

// The colour is set both in the palette and in the style sheet. The price field is shown only for
// a paid video.
void VideoEditorDialog::updateFreeSwitch()
{
    const bool free = m_free->isChecked();
    m_free->setText(free ? QStringLiteral("Ücretsiz İçerik (Tüm Öğrenciler İzleyebilir)")
                         : QStringLiteral("Veltora Puanı ile Satışta (Ücretli İçerik)"));
    const QColor color = free ? ui::Theme::green() : ui::Theme::amber();
    QPalette palette = m_free->palette();
    palette.setColor(QPalette::WindowText, color);
    m_free->setPalette(palette);
    m_free->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; font-weight: 700; }").arg(ui::Theme::css(color)));
    m_price->setVisible(!free);
}

// An empty link only sets a status. A thrown error from the fetch or the store read ends with an
// error status, and no result ends with the invalid-link status. On success every form field is
// overwritten, including what the user typed. When adding, a stored copy of the same video also
// loads its free flag and price.
QCoro::Task<void> VideoEditorDialog::fetchDataFromUrl()
{
    QPointer<VideoEditorDialog> self(this);
    const QString link = m_link->text().trimmed();
    if (link.isEmpty()) {
        setStatus(QStringLiteral("Lütfen bir YouTube bağlantısı girin."));
        co_return;
    }
    setFetching(true);
    setStatus(QStringLiteral("YouTube'dan video bilgileri çekiliyor..."));

    std::optional<YouTubeVideoMeta> meta;
    std::optional<Map> stored;
    try {
        QCoro::Task<std::optional<YouTubeVideoMeta>> fetching
            = YouTubeScraperService::fetchVideoDetails(link);
        meta = co_await fetching;
        if (meta && !isEditing()) {
            // A video that is already stored keeps its price when it is added again.
            QCoro::Task<std::optional<Map>> reading = VideoStore::find(meta->videoId);
            stored = co_await reading;
        }
    } catch (const std::exception &e) {
        // If the dialog was closed during the await, nothing is touched.
        if (!self)
            co_return;
        setFetching(false);
        setStatus(QStringLiteral("Veri çekme hatası: ") + services::ErrorText::of(e));
        co_return;
    }
    if (!self)
        co_return;
    if (!meta) {
        setFetching(false);
        setStatus(QStringLiteral("Geçersiz YouTube linki veya video ID bulunamadı."));
        co_return;
    }

    m_videoId = meta->videoId;
    m_title->setText(meta->title);
    m_instructor->setText(meta->instructor);
    m_description->setText(meta->description);
    m_duration->setText(meta->durationText);
    m_views->setText(QString::number(meta->viewsCount));
    m_cover->setText(meta->thumbnailUrl);
    // A subject that is not one of the known labels becomes the general subject; the exam key is
    // taken as the service returns it.
    m_subjectValue = VideoSubject::isLabel(meta->subject) ? meta->subject : VideoSubject::kGeneral;
    m_subject->setValue(m_subjectValue);
    m_examValue = meta->examType;
    m_exam->setValue(m_examValue);
    m_takeaways->setText(meta->takeaways.join(QLatin1Char('\n')));
    // When a stored copy exists, m_storedPriceShownFor records its id so that saveVideo knows the
    // price on screen came from the store. When no copy exists, the free switch and price keep
    // whatever they held.
    if (stored) {
        m_storedPriceShownFor = meta->videoId;
        const Value isFree = stored->value(QStringLiteral("isFree"));
        m_free->setChecked(isFree.type() == Value::Type::Boolean ? isFree.toBool() : true);
        m_price->setText(formText(*stored, QStringLiteral("price"), QStringLiteral("0")));
    }
    setFetching(false);
    setStatus(QStringLiteral("✅ Video bilgileri çekildi! Süre: ") + meta->durationText
              + QStringLiteral(" | İzlenme: ") + QString::number(meta->viewsCount));
    updatePreview();
}

QCoro::Task<void> VideoEditorDialog::saveVideo()
{
    // refuse warns on the anchor and throws InputError, so a refused save stops before any write.
    QPointer<VideoEditorDialog> self(this);
    const auto refuse = [this](const QString &text) {
        ui::TransientMessageBar::show(m_anchor ? m_anchor.data() : this, text,
                                      ui::TransientMessageBar::Kind::Warning, 4000);
        throw InputError(text);
    };
    const QString title = m_title->text().trimmed();
    // The loaded or fetched id comes first; without one, the id is taken from the link text, so a
    // typed link can be saved without fetching.
    const QString id = m_videoId.isEmpty()
                           ? YouTubeScraperService::extractVideoId(m_link->text().trimmed())
                           : m_videoId;
    if (title.isEmpty())
        refuse(QStringLiteral("Lütfen en azından bir video başlığı girin."));
    if (id.isEmpty())
        refuse(QStringLiteral("Geçerli bir YouTube Video ID tespit edilemedi."));
    const bool free = m_free->isChecked();
    qint64 price = 0;
    // A free video always stores price 0. For a paid one, "40" stores 40, while an empty field or
    // "abc" stores 25.
    if (!free) {
        // A price that is not a whole number sells for 25; a negative one is refused.
        bool ok = false;
        price = m_price->text().trimmed().toLongLong(&ok);
        if (!ok)
            price = kDefaultPrice;
        else if (price < 0)
            refuse(QStringLiteral("Lütfen geçerli bir Veltora Puanı girin (0 veya daha büyük "
                                  "bir tam sayı)."));
    }

    const QString instructor = m_instructor->text().trimmed();
    const QString duration = m_duration->text().trimmed();
    bool viewsOk = false;
    // A view count that is not a whole number is stored as 0.
    const qint64 views = m_views->text().trimmed().toLongLong(&viewsOk);
    firestore::Array takeaways;
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    // Non-blank lines are trimmed and kept in order, so "- a\n\n- b " gives the two items "- a"
    // and "- b".
    for (const QString &line : m_takeaways->text().split(lineBreaks)) {
        if (!line.trimmed().isEmpty())
            takeaways.append(line.trimmed());
    }
    const QString cover = m_cover->text().trimmed();
    // Empty fields get defaults: instructor "Veltora Eğitmeni", duration "15:00", and the
    // high-quality cover built from the id. The id is written twice, as id and as youtubeVideoId,
    // and updatedAt is set by the server.
    const Map fields{
        {QStringLiteral("id"), id},
        {QStringLiteral("youtubeVideoId"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("instructor"),
         instructor.isEmpty() ? QStringLiteral("Veltora Eğitmeni") : instructor},
        {QStringLiteral("subject"), m_subjectValue},
        {QStringLiteral("examType"), m_examValue},
        {QStringLiteral("durationText"), duration.isEmpty() ? QStringLiteral("15:00") : duration},
        {QStringLiteral("viewsCount"), viewsOk ? views : qint64(0)},
        {QStringLiteral("description"), m_description->text().trimmed()},
        {QStringLiteral("takeaways"), takeaways},
        {QStringLiteral("isFree"), free},
        {QStringLiteral("price"), price},
        {QStringLiteral("coverUrl"),
         cover.isEmpty() ? VideoSourceHosts::fromSettings().hqCoverUrl(id) : cover},
        {QStringLiteral("sourceType"), QStringLiteral("youtube")},
        {QStringLiteral("updatedAt"), firestore::FieldValue::serverTimestamp()},
    };
    const bool editing = isEditing();
    // An edit keeps the document's own id even when the link now points to another video, whose id
    // goes only into the fields. An added video is stored under its video id, so adding the same
    // video twice targets the same document.
    const QString documentId = editing ? m_existing->id() : id;
    // Added again without its stored price shown (no fetch loaded it): a stored video
    // keeps its price, so a paid one never turns free.
    const bool keepStoredPrice = !editing && m_storedPriceShownFor != id;
    QPointer<QWidget> anchor = m_anchor;
    try {
        QCoro::Task<void> write = editing ? VideoStore::update(documentId, fields)
                                          : VideoStore::add(documentId, fields, keepStoredPrice);
        co_await write;
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("Kaydetme hatası: ") + services::ErrorText::of(e);
        qDebug().noquote() << text;
        if (self)
            ui::TransientMessageBar::show(anchor ? anchor.data() : this, text,
                                          ui::TransientMessageBar::Kind::Error);
        // After the error has been shown, the message is rethrown as an InputError.
        throw InputError(text);
    }
    // The success message is shown only if the anchor still exists.
    if (anchor) {
        ui::TransientMessageBar::show(anchor,
                                      editing ? QStringLiteral("Video başarıyla güncellendi!")
                                              : QStringLiteral("Yeni video başarıyla eklendi!"),
                                      ui::TransientMessageBar::Kind::Success);
    }
}

// Runs only for a stored video and asks for confirmation first. "Vazgeç", or a dialog closed while
// the question is open, does nothing. A failed removal shows an error and leaves the dialog open.
QCoro::Task<void> VideoEditorDialog::deleteCurrentVideo()
{
    if (!m_existing)
        co_return;
    QPointer<VideoEditorDialog> self(this);
    QCoro::Task<bool> question = ui::ConfirmSheet::ask(
        this, QStringLiteral("Videoyu Sil"),
        QStringLiteral("Bu videoyu veritabanından kalıcı olarak silmek istediğinize emin "
                       "misiniz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Sil"), ui::Theme::red());
    const bool yes = co_await question;
    if (!self || !yes)
        co_return;
    QPointer<QWidget> anchor = m_anchor;
    try {
        QCoro::Task<void> removal = VideoStore::remove(m_existing->id());
        co_await removal;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        ui::TransientMessageBar::show(anchor ? anchor.data() : this,
                                      QStringLiteral("Silme hatası: ") + services::ErrorText::of(e),
                                      ui::TransientMessageBar::Kind::Error);
        co_return;
    }
    if (!self)
        co_return;
    // The callback is copied to a local before dismiss, so the call after it does not read a
    // member of the dismissed dialog.
    const std::function<void()> onDeleted = m_onDeleted;
    dismiss();
    if (onDeleted)
        onDeleted();
    if (anchor)
        ui::TransientMessageBar::show(anchor, QStringLiteral("Video başarıyla silindi."),
                                      ui::TransientMessageBar::Kind::Success);
}

} // namespace veltora::content
