/*
 * Builds the admin page for the video library: a header with view-mode and add buttons, four stat
 * cards, a search field with exam tabs and subject chips, and a stack that shows a loading ring,
 * the videos, or one of two empty pages. With no filter, the videos come through a LiveListModel
 * that reads the library 30 at a time. Any filter swaps that query for a summary listener, whose
 * pick keeps the matching documents and hands them to the model. The figures come from three live
 * counts and a summed views total, whatever the filters show. Every change funnels into
 * updateFromModel, which sets the figures, picks the page and sizes the stack; failures are
 * logged, show zeros and retry after the model's retry delay.
 */
#include "app/content/videos/video_management_view.h"

#include "app/content/videos/academy_video.h"
#include "app/content/videos/bulk_video_import_dialog.h"
#include "app/content/videos/exam_group.h"
#include "app/content/videos/video_editor_dialog.h"
#include "app/content/videos/video_grid_view.h"
#include "app/content/videos/video_source_hosts.h"
#include "app/content/videos/video_store.h"
#include "app/content/videos/video_subject.h"
#include "app/content/videos/video_table_row.h"
#include "app/services/error_text.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "platform/firestore/live_count.h"
#include "platform/firestore/projection.h"

#include <QDebug>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

const QColor kVideoRed = ui::Theme::red();
/// Videos read at a time, as the page scrolls.
constexpr int kVideosPage = 30;

// Makes a rounded header button in one of two styles. Filled paints the background in `color`,
// with the theme's text colour for label and icon and no border. Outlined uses `color` for label
// and icon over a 10% tint, with a 45% border.
QPushButton *headerButton(const QString &text, const QString &icon, const QColor &color,
                          bool filled, QWidget *parent)
{
    auto button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(ui::MaterialIcon::icon(icon, filled ? ui::Theme::text() : color, 18));
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2; border: %3;"
                       " border-radius: 12px; padding: 10px 16px; font-weight: 800; }")
            .arg(ui::Theme::css(filled ? ui::Theme::text() : color),
                 filled ? ui::Theme::css(color)
                        : ui::Theme::css(ui::Theme::withOpacity(color, 0.10)),
                 filled ? QStringLiteral("none")
                        : QStringLiteral("1px solid ")
                              + ui::Theme::css(ui::Theme::withOpacity(color, 0.45))));
    return button;
}

// A checkable pill for one subject, with kVideoRed as its checked look. Which chips are checked is
// kept by setSubjectFilter, not by the buttons themselves.
QPushButton *subjectChipButton(const QString &label, QWidget *parent)
{
    auto chip = new QPushButton(label, parent);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: %2;"
                       " border: 1px solid %3; border-radius: 14px; padding: 6px 14px;"
                       " font-weight: 700; }"
                       " QPushButton:checked { color: %4; background: %5;"
                       " border-color: %6; }")
            .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 180)),
                 ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 12)),
                 ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 30)),
                 ui::Theme::css(ui::Theme::text()),
                 ui::Theme::css(ui::Theme::withAlpha(kVideoRed, 200)), ui::Theme::css(kVideoRed)));
    return chip;
}

} // namespace

// Both filters start at the "all" value, so applyFilter sees no filtering until the user picks
// something.
VideoManagementView::VideoManagementView(QWidget *parent)
    : QWidget(parent)
    , m_examFilter(AcademyVideo::kAllFilter)
    , m_subjectFilter(AcademyVideo::kAllFilter)
{
    setObjectName(QStringLiteral("VideoManagementView"));
    // The model reads the library a page of 30 at a time; the grid view asks it for its next page
    // as the scroll nears the last rows.
    m_model = new ui::LiveListModel(this);
    m_model->setPageSize(kVideosPage);

    // The header goes in when the scrolling page is made; the stats, the filters and the content
    // stack are then added as blocks in that order.
    m_page = ui::ScrollingPage::fill(this, buildHeader());
    m_page->setObjectName(QStringLiteral("videoPage"));
    QWidget *page = m_page->content();
    m_page->addBlock(buildStats());
    m_page->addBlock(buildFilters());

    m_content = new QStackedWidget(page);
    m_loading = new ui::ProgressRing(Qt::transparent, kVideoRed, m_content);
    m_loading->setMinimumHeight(160);
    // The cards, or the table under its header; only the table scrolls sideways, with a
    // bar of its own under it, while the page keeps its place.
    m_videos = new QWidget(m_content);
    m_videos->setObjectName(QStringLiteral("videoList"));
    // The list widget's children are placed by hand, not by a layout, so this filter relays its
    // resizes to layoutVideos.
    m_videos->installEventFilter(this);
    m_tableHeader = VideoTableRow::header(m_videos);
    m_tableHeader->hide();
    // The grid gets the scrolling page so it can tell which rows are in view; its thumbnail base
    // is read from the current settings.
    m_grid = new VideoGridView(m_model, m_page, VideoSourceHosts::fromSettings().thumbnailBaseUrl,
                               m_videos);
    m_tableBar = new QScrollBar(Qt::Horizontal, m_videos);
    m_tableBar->setObjectName(QStringLiteral("tableScrollBar"));
    m_tableBar->hide();
    // Moving the sideways bar reruns layoutVideos, which shifts the table header and grid left by
    // the bar's value.
    connect(m_tableBar, &QScrollBar::valueChanged, this, &VideoManagementView::layoutVideos);
    m_noVideos = buildEmptyState(true);
    m_noMatches = buildEmptyState(false);
    // These are the stack's pages; only updateFromModel chooses which one is current.
    for (QWidget *view : {m_loading, m_videos, m_noVideos, m_noMatches})
        m_content->addWidget(view);
    m_page->addBlock(m_content);

    connect(m_grid, &VideoGridView::editRequested, this,
            [this](const QString &id) { openAddVideoDialog(id); });
    connect(m_grid, &VideoGridView::deleteRequested, this, &VideoManagementView::deleteVideo);
    connect(m_grid, &VideoGridView::openRequested, this, &VideoManagementView::openVideo);
    // A model error is only logged here; updateFromModel reads it through state() and shows it as
    // an empty library.
    connect(m_model, &ui::LiveListModel::stateChanged, this, [this](ui::LiveListModel::State state) {
        if (state == ui::LiveListModel::State::Error)
            qDebug().noquote() << "❌ Videolar yüklenemedi: " + m_model->errorText();
    });
    // m_listed marks the first delivery, and no code here clears it again; until it is set,
    // updateFromModel shows the loading ring instead of an empty page.
    connect(m_model, &ui::LiveListModel::delivered, this, [this] {
        m_listed = true;
        updateFromModel();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &VideoManagementView::updateFromModel);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &VideoManagementView::updateFromModel);
    connect(m_model, &QAbstractItemModel::modelReset, this, &VideoManagementView::updateFromModel);

    m_videoCount = new ui::LiveCount(this);
    m_kpssCount = new ui::LiveCount(this);
    m_yksCount = new ui::LiveCount(this);
    // Any count's change refreshes the figures; any one count failing stops all the figures
    // through figuresFailed.
    for (ui::LiveCount *count : {m_videoCount, m_kpssCount, m_yksCount}) {
        connect(count, &ui::LiveCount::changed, this, &VideoManagementView::updateFromModel);
        connect(count, &ui::LiveCount::failed, this, &VideoManagementView::figuresFailed);
    }
    // The closing updateFromModel shows the loading ring, because m_listed is still false, unless
    // something has already failed.
    m_model->setQuery(VideoStore::library());
    startFigures();
    updateFromModel();
}

VideoManagementView::~VideoManagementView() = default;

QWidget *VideoManagementView::buildHeader()
{
    auto actions = new QWidget;
    auto row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Makes an icon-only checkable toggle. The two made here act as a pair, kept in step by
    // setTableMode rather than by a button group.
    const auto modeButton = [actions](const QString &icon, const QString &tip) {
        auto button = new QPushButton(actions);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setToolTip(tip);
        button->setIcon(ui::MaterialIcon::icon(icon, ui::Theme::text(), 20));
        button->setIconSize(QSize(20, 20));
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: none; border-radius: 10px;"
                           " padding: 9px; }"
                           " QPushButton:checked { background: %2; }")
                .arg(ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 10)),
                     ui::Theme::css(ui::Theme::withAlpha(kVideoRed, 210))));
        return button;
    };
    m_cardMode = modeButton(QStringLiteral("grid_view"), QStringLiteral("Kart (Grid) Görünümü"));
    m_cardMode->setObjectName(QStringLiteral("cardModeButton"));
    m_cardMode->setChecked(true);
    m_tableMode = modeButton(QStringLiteral("view_list"), QStringLiteral("Tablo / Liste Görünümü"));
    m_tableMode->setObjectName(QStringLiteral("tableModeButton"));
    connect(m_cardMode, &QPushButton::clicked, this, [this] { setTableMode(false); });
    connect(m_tableMode, &QPushButton::clicked, this, [this] { setTableMode(true); });
    row->addWidget(m_cardMode);
    row->addWidget(m_tableMode);
    row->addSpacing(6);
    // The bulk button uses the outlined style, the single-add button the filled one.
    m_bulkButton = headerButton(QStringLiteral("Çoklu Link Ekle"), QStringLiteral("playlist_add"),
                                kVideoRed, false, actions);
    m_bulkButton->setObjectName(QStringLiteral("bulkAddButton"));
    connect(m_bulkButton, &QPushButton::clicked, this, &VideoManagementView::openBulkAddDialog);
    m_addButton = headerButton(QStringLiteral("+ Yeni Video Ekle"), QStringLiteral("add_circle"),
                               kVideoRed, true, actions);
    m_addButton->setObjectName(QStringLiteral("addVideoButton"));
    connect(m_addButton, &QPushButton::clicked, this, [this] { openAddVideoDialog(); });
    row->addWidget(m_bulkButton);
    row->addWidget(m_addButton);

    ui::AdminHeader::Params params;
    params.title = QStringLiteral("Video Ders Yönetimi");
    params.subtitle = QStringLiteral("YouTube linkini yapıştırın; başlık, eğitmen, süre, izlenme "
                                     "ve kapak görselini sistem otomatik çeksin.");
    params.trailing = actions;
    params.icon = QStringLiteral("smart_display");
    params.accentColor = kVideoRed;
    return new ui::AdminHeader(params);
}

QWidget *VideoManagementView::buildStats()
{
    auto stats = new QWidget;
    m_statsGrid = new QGridLayout(stats);
    m_statsGrid->setContentsMargins(0, 0, 0, 0);
    m_statsGrid->setSpacing(16);
    // Label, icon name and accent for each figure. This order is the order of m_stats, which
    // updateFromModel fills by index: 0 all videos, 1 KPSS, 2 YKS, 3 summed views.
    const struct
    {
        const char *label;
        const char *icon;
        QColor color;
    } cards[] = {
        {"TOPLAM VİDEO", "video_library", kVideoRed},
        {"KPSS DERSLERİ", "school", ui::Theme::ocean()},
        {"YKS DERSLERİ", "auto_stories", ui::Theme::deepViolet()},
        {"TOPLAM İZLENME", "visibility", ui::Theme::green()},
    };
    for (const auto &card : cards) {
        m_stats.append(new ui::AdminStatCard({QString::fromUtf8(card.label), QStringLiteral("0"),
                                              QString::fromLatin1(card.icon), card.color},
                                             stats));
    }
    // Places the cards at the view's current width; resizeEvent places them again as the width
    // changes.
    placeStats();
    return stats;
}

void VideoManagementView::placeStats()
{
    // Four in a row from 800 pixels of width, else two.
    const int columns = width() - 48 >= 800 ? 4 : 2;
    // Returning when the column count is unchanged avoids removing and re-adding every card on
    // each resize. For example, a width of 840 leaves 792 and gives two columns, while 848 leaves
    // 800 and gives four.
    if (columns == m_statsColumns)
        return;
    m_statsColumns = columns;
    for (ui::AdminStatCard *card : std::as_const(m_stats))
        m_statsGrid->removeWidget(card);
    // Cards are placed row by row: with two columns card 3 lands at row 1, column 1; with four
    // columns all the cards sit in row 0.
    for (int i = 0; i < m_stats.size(); ++i)
        m_statsGrid->addWidget(m_stats[i], i / columns, i % columns);
}

QWidget *VideoManagementView::buildFilters()
{
    auto box = new QWidget;
    auto column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    ui::SearchField::Params search;
    search.hint = QStringLiteral("Video başlığı, eğitmen veya ders ara...");
    m_search = new ui::SearchField(search, box);
    m_search->setObjectName(QStringLiteral("videoSearch"));
    searchRow->addWidget(m_search, 1);
    m_clearSearch = new QPushButton(box);
    m_clearSearch->setObjectName(QStringLiteral("clearSearch"));
    m_clearSearch->setCursor(Qt::PointingHandCursor);
    m_clearSearch->setIcon(ui::MaterialIcon::icon(QStringLiteral("close"), ui::Theme::text(), 18));
    m_clearSearch->setToolTip(QStringLiteral("Temizle"));
    m_clearSearch->setFlat(true);
    m_clearSearch->hide();
    searchRow->addWidget(m_clearSearch, 0, Qt::AlignBottom);
    column->addLayout(searchRow);
    // Every change of the search text rebuilds the filter; the clear button shows only while there
    // is text.
    connect(m_search, &ui::SearchField::searchChanged, this, [this](const QString &needle) {
        m_searchText = needle;
        m_clearSearch->setVisible(!needle.isEmpty());
        applyFilter();
    });
    // Clears both the field and the stored text here, then refilters once.
    connect(m_clearSearch, &QPushButton::clicked, this, [this] {
        m_search->setText(QString());
        m_searchText.clear();
        m_clearSearch->hide();
        applyFilter();
    });

    const QStringList examValues{AcademyVideo::kAllFilter, ExamGroup::kKpss, ExamGroup::kYks};
    ui::AdminTabBar::Params tabs;
    tabs.tabs = {QStringLiteral("Tümü"), QStringLiteral("KPSS"), QStringLiteral("YKS")};
    // Maps the tab index to a filter value: 0 is all, 1 KPSS and 2 YKS. Indexes outside these are
    // ignored.
    tabs.onChanged = [this, examValues](int index) {
        if (index < 0 || index >= examValues.size())
            return;
        m_examTabs->setSelectedIndex(index);
        m_examFilter = examValues[index];
        applyFilter();
    };
    m_examTabs = new ui::AdminTabBar(tabs, box);
    m_examTabs->setObjectName(QStringLiteral("examTabs"));
    m_examTabs->setMaximumWidth(420);
    column->addWidget(m_examTabs);

    // The chips sit in a strip that scrolls sideways as needed, never vertically; its height is
    // fixed to the chip row's height plus 14 pixels.
    auto chips = new QScrollArea(box);
    chips->setObjectName(QStringLiteral("subjectChips"));
    chips->setFrameShape(QFrame::NoFrame);
    chips->setWidgetResizable(true);
    chips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chips->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chips->viewport()->setAutoFillBackground(false);
    auto chipRow = new QWidget(chips);
    auto chipLayout = new QHBoxLayout(chipRow);
    chipLayout->setContentsMargins(0, 0, 0, 6);
    chipLayout->setSpacing(8);
    // The "all" chip comes first and starts checked, which matches the initial m_subjectFilter.
    const QStringList labels = QStringList{AcademyVideo::kAllFilter} + VideoSubject::labels();
    for (const QString &label : labels) {
        QPushButton *chip = subjectChipButton(label, chipRow);
        chip->setChecked(label == AcademyVideo::kAllFilter);
        // Clicking the checked chip unchecks it, and that reads as "all". So clicking the active
        // subject chip clears the subject filter, while clicking the checked "all" chip selects
        // "all" again and setSubjectFilter checks it back.
        connect(chip, &QPushButton::clicked, this, [this, label](bool checked) {
            setSubjectFilter(checked ? label : AcademyVideo::kAllFilter);
        });
        chipLayout->addWidget(chip);
        m_subjectChips.append(chip);
    }
    chipLayout->addStretch(1);
    chips->setWidget(chipRow);
    chips->setFixedHeight(chipRow->sizeHint().height() + 14);
    column->addWidget(chips);

    ui::AdminPanel::Params panel;
    panel.child = box;
    panel.insets = QMargins(20, 20, 20, 16);
    return new ui::AdminPanel(panel);
}

// Builds one of the two empty pages. With noVideos it is the empty-library invitation, which also
// gets the first-video button; otherwise it is the no-matches message.
QWidget *VideoManagementView::buildEmptyState(bool noVideos)
{
    auto box = new QWidget;
    box->setObjectName(noVideos ? QStringLiteral("noVideos") : QStringLiteral("noMatches"));
    auto column = new QVBoxLayout(box);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(10);
    auto icon = new QLabel(box);
    icon->setPixmap(ui::MaterialIcon::icon(noVideos ? QStringLiteral("video_library")
                                                    : QStringLiteral("search_off"),
                                           ui::Theme::textTertiary(), 56)
                        .pixmap(56, 56));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    QLabel *title = ui::QuestionFormStyle::label(noVideos ? QStringLiteral("Henüz Video Eklenmemiş")
                                                          : QStringLiteral("Aramaya Uygun Video "
                                                                           "Bulunamadı"),
                                                 ui::Theme::text(), 20, QFont::ExtraBold, box);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *line = ui::QuestionFormStyle::label(
        noVideos ? QStringLiteral("İlk videonuzu eklemek için YouTube bağlantısını yapıştırmanız "
                                  "yeterli; başka bir otomasyon servisine gerek yok.")
                 : QStringLiteral("Farklı arama anahtar kelimeleri veya filtreler "
                                  "deneyebilirsiniz."),
        ui::Theme::textSecondary(), 14, QFont::Normal, box);
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    if (noVideos) {
        m_firstVideoButton = headerButton(QStringLiteral("İlk Videoyu Ekle"),
                                          QStringLiteral("add_circle"), kVideoRed, true, box);
        m_firstVideoButton->setObjectName(QStringLiteral("firstVideoButton"));
        connect(m_firstVideoButton, &QPushButton::clicked, this, [this] { openAddVideoDialog(); });
        column->addSpacing(8);
        column->addWidget(m_firstVideoButton, 0, Qt::AlignHCenter);
    }
    return box;
}

// Keeps both toggles in step, switches the grid's mode and scrolls the table back to its left
// edge. The update then lays the list out again for the new mode and resizes the stack to fit it.
void VideoManagementView::setTableMode(bool table)
{
    m_cardMode->setChecked(!table);
    m_tableMode->setChecked(table);
    m_grid->setMode(table ? VideoGridView::Mode::Table : VideoGridView::Mode::Cards);
    m_tableBar->setValue(0);
    updateFromModel();
}

// Finds a chip by its visible text and returns null when none matches.
QAbstractButton *VideoManagementView::subjectChip(const QString &label) const
{
    for (QAbstractButton *chip : m_subjectChips) {
        if (chip->text() == label)
            return chip;
    }
    return nullptr;
}

// Checks every chip whose text equals the subject and unchecks the rest, so either "all" or one
// subject label stays lit.
void VideoManagementView::setSubjectFilter(const QString &subject)
{
    m_subjectFilter = subject;
    for (QAbstractButton *chip : std::as_const(m_subjectChips))
        chip->setChecked(chip->text() == subject);
    applyFilter();
}

void VideoManagementView::applyFilter()
{
    // An empty search and no chip filter nothing: the library is read page by page.
    const bool filtering = !m_searchText.isEmpty() || m_examFilter != AcademyVideo::kAllFilter
                           || m_subjectFilter != AcademyVideo::kAllFilter;
    // The earlier filter listener goes first and its failure flag is cleared. A retry still
    // pending from filterFailed then finds the flag false and restarts nothing, unless the new
    // filter fails as well.
    m_filterListener.remove();
    m_filterFailed = false;
    if (filtering) {
        // The rows shown stay until the store's pick replaces them.
        m_filtering = true;
        m_model->awaitDocuments();
        startFilter();
    } else if (m_filtering) {
        m_filtering = false;
        m_model->setQuery(VideoStore::library());
    }
    updateFromModel();
}

void VideoManagementView::startFilter()
{
    // A delayed retry can arrive after the filters were cleared; it does nothing then.
    if (!m_filtering)
        return;
    m_filterFailed = false;
    // Runs where the store reads the videos, on the fields a card shows: it reads only
    // its arguments.
    firestore::Summarise pick = [needle = m_searchText, exam = m_examFilter,
                                 subject = m_subjectFilter](
                                    const QList<firestore::DocumentSnapshot> &videos) {
        QList<firestore::DocumentSnapshot> passing;
        // Each video is read through the same shown fields the listener asks for. Its document is
        // kept when the video matches the search text, exam and subject.
        for (const firestore::DocumentSnapshot &doc : videos) {
            const AcademyVideo video = AcademyVideo::fromData(
                doc.id(), firestore::projected(doc, AcademyVideo::shownFields()));
            if (video.matches(needle, exam, subject))
                passing.append(doc);
        }
        // The result travels as a QVariant; the delivery callback unpacks the same list type.
        return QVariant::fromValue(passing);
    };
    try {
        // The handle is kept so applyFilter can remove the listener. A result replaces the model's
        // rows and clears the failure flag; an error goes to filterFailed, and so does a throw
        // while starting.
        m_filterListener = firestore::addSummaryListener(
            VideoStore::library(), AcademyVideo::shownFields(), std::move(pick), this,
            [this](const QVariant &passing) {
                m_filterFailed = false;
                m_model->setDocuments(passing.value<QList<firestore::DocumentSnapshot>>());
            },
            [this](const firestore::FirestoreException &e) { filterFailed(e.text()); });
    } catch (const firestore::FirestoreException &e) {
        filterFailed(e.text());
    }
}

// Empties the rows so the failure reads as an empty library. It retries after the model's retry
// delay only if no newer filter and no successful result has cleared the flag in the meantime.
void VideoManagementView::filterFailed(const QString &text)
{
    qDebug().noquote() << "❌ Videolar yüklenemedi: " + text;
    m_filterFailed = true;
    m_model->setDocuments({});
    QTimer::singleShot(m_model->retryDelay(), this, [this] {
        if (m_filterFailed)
            startFilter();
    });
}

// Starts the three counts, then a live sum of viewsCount over the library. The sum's first entry
// becomes m_viewsSum; QList::value gives 0 when the totals hold no sums.
void VideoManagementView::startFigures()
{
    m_figuresFailed = false;
    // The counts first: the store sums the views of every video for longer.
    m_videoCount->setQuery(VideoStore::library());
    m_kpssCount->setQuery(VideoStore::ofExamGroup(ExamGroup::kKpss));
    m_yksCount->setQuery(VideoStore::ofExamGroup(ExamGroup::kYks));
    firestore::TotalsRequest request;
    request.summed = {QStringLiteral("viewsCount")};
    try {
        m_views = firestore::addTotalsListener(
            VideoStore::library(), request, this,
            [this](const firestore::Totals &totals) {
                m_viewsSum = totals.sums.value(0);
                updateFromModel();
            },
            [this](const firestore::FirestoreException &e) {
                qDebug().noquote() << "Sayım yapılamadı: " + e.text();
                figuresFailed();
            });
    } catch (const firestore::FirestoreException &e) {
        qDebug().noquote() << "Sayım yapılamadı: " + e.text();
        figuresFailed();
    }
}

// The flag makes several failing figures stop everything and schedule a single retry. The views
// listener is removed and the counts are stopped so startFigures starts them afresh; it also
// clears the flag, so a later failure runs this again.
void VideoManagementView::figuresFailed()
{
    // Read as a failed library: zero figures until they are counted again.
    if (m_figuresFailed)
        return;
    m_figuresFailed = true;
    m_views.remove();
    for (ui::LiveCount *count : {m_videoCount, m_kpssCount, m_yksCount})
        count->stop();
    updateFromModel();
    QTimer::singleShot(m_model->retryDelay(), this, &VideoManagementView::startFigures);
}

// Reports which stack page is current; any page other than loading or the two empty ones counts as
// the video list.
VideoManagementView::Content VideoManagementView::content() const
{
    const QWidget *shown = m_content->currentWidget();
    if (shown == m_loading)
        return Content::Loading;
    if (shown == m_noVideos)
        return Content::NoVideos;
    if (shown == m_noMatches)
        return Content::NoMatches;
    return Content::Videos;
}

// Returns the four card texts in card order as they are shown, including the zeros shown after a
// failure.
QStringList VideoManagementView::statValues() const
{
    QStringList values;
    for (const ui::AdminStatCard *card : m_stats)
        values.append(card->value());
    return values;
}

// True once all three counts and the views sum are non-negative; until then updateFromModel shows
// the negative ones as 0.
bool VideoManagementView::figuresCounted() const
{
    return m_videoCount->count() >= 0 && m_kpssCount->count() >= 0 && m_yksCount->count() >= 0
           && m_viewsSum >= 0;
}

void VideoManagementView::updateFromModel()
{
    // A failed query reads as an empty library: zero figures and the invitation to add
    // the first video, also after earlier results; the reason goes to the log.
    const bool failed = m_model->state() == ui::LiveListModel::State::Error || m_figuresFailed
                        || m_filterFailed;
    // The figures count every video, whatever the filters show; each one fills in once
    // the store has worked it out.
    const auto figure = [failed](qint64 value) { return failed ? 0 : qMax<qint64>(0, value); };
    m_stats[0]->setValue(QString::number(figure(m_videoCount->count())));
    m_stats[1]->setValue(QString::number(figure(m_kpssCount->count())));
    m_stats[2]->setValue(QString::number(figure(m_yksCount->count())));
    m_stats[3]->setValue(AcademyVideo::formatViews(figure(m_viewsSum)));

    // Without a filter the rows are the library itself; with one, the count tells.
    const bool noVideos = failed
                          || (m_filtering ? m_videoCount->count() == 0
                                          : m_model->documents().isEmpty());
    // The page is chosen as follows. Before the first delivery and without a failure, the loading
    // ring shows; any rows show the list. Otherwise the empty library shows when something failed
    // or nothing exists, and "no matches" shows in every other case. Under a filter the library
    // count decides: 0 rows with a count of 12 gives "no matches", while a count of 0 gives the
    // empty library.
    if (!failed && !m_listed)
        m_content->setCurrentWidget(m_loading);
    else if (!failed && m_model->rowCount() > 0)
        m_content->setCurrentWidget(m_videos);
    else if (noVideos)
        m_content->setCurrentWidget(m_noVideos);
    else
        m_content->setCurrentWidget(m_noMatches);
    QWidget *current = m_content->currentWidget();
    // The stack gets a fixed height. For the list it is the height layoutVideos returns; for the
    // other pages it is the larger of size hint and minimum, so the loading ring keeps its
    // 160-pixel floor.
    m_content->setFixedHeight(current == m_videos
                                  ? layoutVideos()
                                  : qMax(current->sizeHint().height(), current->minimumHeight()));
    // Lays the cards out now, after the geometry set by layoutVideos, instead of on the grid's
    // next event-loop round.
    m_grid->layoutCards();
}

// Places the table header, the grid and the sideways bar by hand inside the list widget and
// returns their total height. Example in table mode: a 900-pixel widget with a 1200-pixel table
// minimum gives an overflow of 300 and a bar range of 0 to 300. At value 120, header and grid
// start at x = -120 with width 1200, while the bar stays at x = 0 and 900 wide.
int VideoManagementView::layoutVideos()
{
    const bool table = m_grid->mode() == VideoGridView::Mode::Table;
    const int width = m_videos->width();
    const int tableWidth = table ? qMax(width, VideoTableRow::minimumTableWidth()) : width;
    const int overflow = tableWidth - width;
    {
        // Blocks the bar's signals while its range changes, since a clamped value would emit
        // valueChanged and call back into this method.
        const QSignalBlocker quiet(m_tableBar);
        m_tableBar->setRange(0, qMax(0, overflow));
        m_tableBar->setPageStep(qMax(1, width));
        m_tableBar->setSingleStep(40);
    }
    const int x = -m_tableBar->value();
    int y = 0;
    m_tableHeader->setVisible(table);
    if (table) {
        m_tableHeader->setGeometry(x, 0, tableWidth, m_tableHeader->height());
        y += m_tableHeader->height();
    }
    const int gridHeight = m_grid->contentHeight();
    m_grid->setGeometry(x, y, tableWidth, gridHeight);
    y += gridHeight;
    // The bar shows, and takes height, only when the table is wider than the widget; in card mode
    // the width equals the widget's, so there is no overflow.
    m_tableBar->setVisible(overflow > 0);
    if (overflow > 0) {
        const int barHeight = m_tableBar->sizeHint().height();
        m_tableBar->setGeometry(0, y, width, barHeight);
        y += barHeight;
    }
    return y;
}

bool VideoManagementView::eventFilter(QObject *watched, QEvent *event)
{
    // Returns the base result, so the resize still reaches the list widget.
    if (watched == m_videos && event->type() == QEvent::Resize)
        layoutVideos();
    return QWidget::eventFilter(watched, event);
}

void VideoManagementView::resizeEvent(QResizeEvent *event)
{
    // The stats are placed again first; the content update then lays the list out for the new
    // width.
    QWidget::resizeEvent(event);
    placeStats();
    updateFromModel();
}

// An empty id opens the editor for a new video, and an id no longer in the model does nothing.
// Without a filter, the row's snapshot goes straight to the editor.
void VideoManagementView::openAddVideoDialog(const QString &documentId)
{
    std::optional<firestore::DocumentSnapshot> existing;
    if (!documentId.isEmpty()) {
        const int row = m_model->rowOf(documentId);
        if (row < 0)
            return;
        // A filtered row holds only what its card shows: the editor reads the whole video.
        if (m_filtering) {
            openStored(documentId);
            return;
        }
        existing = m_model->snapshotAt(row);
    }
    auto dialog = new VideoEditorDialog(this, existing);
    dialog->open();
}

// Reads the full stored document before opening the editor. The QPointer is checked after the
// await because the view may be gone by then. A missing document opens nothing, and a read error
// is logged and shown in a message bar.
QCoro::Task<void> VideoManagementView::openStored(QString documentId)
{
    QPointer<VideoManagementView> self(this);
    try {
        QCoro::Task<firestore::DocumentSnapshot> read = VideoStore::snapshot(documentId);
        const firestore::DocumentSnapshot stored = co_await read;
        if (!self || !stored.exists())
            co_return;
        auto dialog = new VideoEditorDialog(this, stored);
        dialog->open();
    } catch (const std::exception &e) {
        qDebug().noquote() << "Video okunamadı: " + services::ErrorText::of(e);
        if (!self)
            co_return;
        ui::TransientMessageBar::show(this, services::ErrorText::of(e),
                                      ui::TransientMessageBar::Kind::Error);
    }
}

void VideoManagementView::openBulkAddDialog()
{
    auto dialog = new BulkVideoImportDialog(this);
    dialog->open();
}

// Starts runDelete without awaiting the task it returns.
void VideoManagementView::deleteVideo(const QString &documentId, const QString &title)
{
    runDelete(documentId, title);
}

// Asks for confirmation with the title quoted, then removes the document; the model's rows are not
// touched here. After each await the view is checked before any message is shown.
QCoro::Task<void> VideoManagementView::runDelete(QString documentId, QString title)
{
    QPointer<VideoManagementView> self(this);
    QCoro::Task<bool> question
        = ui::ConfirmSheet::ask(this, QStringLiteral("Videoyu Sil"),
                                QStringLiteral("\"") + title
                                    + QStringLiteral("\"\n\nBu videoyu veritabanından kalıcı "
                                                     "olarak silmek istediğinize emin misiniz? "
                                                     "Bu işlem geri alınamaz."),
                                QStringLiteral("Vazgeç"), QStringLiteral("Evet, Kalıcı Olarak Sil"),
                                ui::Theme::red());
    const bool yes = co_await question;
    if (!self || !yes)
        co_return;
    try {
        QCoro::Task<void> removal = VideoStore::remove(documentId);
        co_await removal;
        if (!self)
            co_return;
        ui::TransientMessageBar::show(this, QStringLiteral("Video başarıyla silindi."),
                                      ui::TransientMessageBar::Kind::Success);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Video silme hatası: " + services::ErrorText::of(e);
        if (!self)
            co_return;
        ui::TransientMessageBar::show(this,
                                      QStringLiteral("Silme hatası: ") + services::ErrorText::of(e),
                                      ui::TransientMessageBar::Kind::Error);
    }
}

// Opens the watch page for the id with the desktop's default handler, using the hosts from the
// current settings.
void VideoManagementView::openVideo(const QString &videoId)
{
    QDesktopServices::openUrl(QUrl(VideoSourceHosts::fromSettings().watchPageUrl(videoId)));
}

} // namespace veltora::content
