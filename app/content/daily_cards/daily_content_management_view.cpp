#include "app/content/daily_cards/daily_content_management_view.h"

#include "app/content/daily_cards/daily_content_store.h"
#include "app/content/daily_cards/daily_mobile_card_preview.h"
#include "app/content/daily_cards/daily_published_card_tile.h"
#include "app/content/daily_cards/daily_published_share_tile.h"
#include "app/content/daily_cards/daily_share_dialog.h"
#include "app/content/daily_cards/daily_share_preview_box.h"
#include "app/services/error_text.h"
#include "app/ui/admin_color_picker.h"
#include "app/ui/admin_copy_button.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_empty_state.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_panel.h"
#include "app/ui/admin_primary_button.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/admin_tab_bar.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/confirm_sheet.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/live_count.h"
#include "app/ui/live_list_model.h"
#include "app/ui/material_icon.h"
#include "app/ui/progress_ring.h"
#include "app/ui/question_form_style.h"
#include "app/ui/scrolling_page.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"

#include <QDate>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

const QColor kAccent = ui::Theme::cyan();
const QColor kLiveGreen = ui::Theme::grassGreen();
// The published list has a fixed height and its cards scroll inside it, so the page does not grow
// with the number of cards.
constexpr int kPublishedListHeight = 460;
// The published cards: two columns on a wide screen, tiles 1.6 times as wide as high.
constexpr int kGridColumns = 2;
// This is the minimum column width passed to setColumns.
constexpr int kGridCardMinimumWidth = 320;
// Width over height: a tile 320 wide is 200 high (320 / 1.6).
constexpr qreal kGridCardShape = 1.6;
// A wide layout uses 16 between cards and the one-column layout uses 12.
constexpr int kGridSpacing = 16;
constexpr int kListSpacing = 12;

QLabel *heading(const QString &text, QWidget *parent)
{
    return ui::QuestionFormStyle::label(text, ui::Theme::text(), 15, QFont::ExtraBold, parent);
}

// Builds a margin-free vertical box; columnOf can recover its layout only for boxes made here.
QWidget *column(QWidget *parent, int spacing)
{
    auto box = new QWidget(parent);
    auto layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

QVBoxLayout *columnOf(QWidget *box)
{
    // The static_cast holds only because `box` came from column(), which always installs a
    // QVBoxLayout.
    return static_cast<QVBoxLayout *>(box->layout());
}

} // namespace

DailyContentManagementView::DailyContentManagementView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DailyContentManagementView"));
    // A default Form seeds the dropdown and colour members, so the widgets open on the same
    // choices that form() will report before any change.
    const DailyContentCard::Form defaults;
    m_categoryValue = defaults.category;
    m_tagValue = defaults.tag;
    m_targetValue = defaults.target;
    m_colorValue = defaults.color;
    // The published list opens with every category shown, matching the chip selected in
    // buildPublishedTab.
    m_categoryFilter = DailyContentCard::kAllCategories;

    m_shareModel = new ui::LiveListModel(this);
    m_publishedModel = new ui::LiveListModel(this);

    // Widgets are made inside their final parents: each move to a new parent styles the
    // moved widgets again.
    m_page = ui::ScrollingPage::fill(this, nullptr);
    m_page->setObjectName(QStringLiteral("dailyPage"));
    QWidget *page = m_page->content();
    // Blocks are added in order: header, figures, tab bar, tab stack.
    m_page->addBlock(buildHeader(page));
    m_page->addBlock(buildStats(page));

    ui::AdminTabBar::Params tabs;
    tabs.tabs = {QStringLiteral("✏️ Kart Oluştur"), QStringLiteral("📤 Paylaşım Merkezi"),
                 QStringLiteral("📋 Yayınlananlar")};
    // Tab bar clicks go through selectTab, which also builds the tab and starts or stops the
    // models.
    tabs.onChanged = [this](int index) {
        selectTab(index);
    };
    m_tabBar = new ui::AdminTabBar(tabs, page);
    m_tabBar->setObjectName(QStringLiteral("dailyTabs"));
    m_page->addBlock(m_tabBar);

    // The share centre and the published cards are built when first shown: most visits
    // are to the form.
    m_tabs = new QStackedWidget(page);
    m_tabs->addWidget(buildCreateTab(m_tabs));
    m_tabs->addWidget(new QWidget(m_tabs));
    m_tabs->addWidget(new QWidget(m_tabs));
    m_page->addBlock(m_tabs);

    // Each delivery rebuilds the share tiles; rebuildShareList returns at once unless the share
    // tab is current.
    connect(m_shareModel, &ui::LiveListModel::delivered, this,
            &DailyContentManagementView::rebuildShareList);
    connect(m_publishedModel, &ui::LiveListModel::delivered, this,
            &DailyContentManagementView::updatePublished);
    // Both signals refresh the error line under the published list.
    connect(m_publishedModel, &ui::LiveListModel::rowsApplied, this,
            &DailyContentManagementView::updatePublished);
    // The filter reads m_searchText and m_categoryFilter when it runs, so after either changes the
    // model must be refiltered, as the search and chip handlers do.
    m_publishedModel->setFilter([this](const firestore::DocumentSnapshot &doc) {
        return DailyContentCard::matches(doc.data(), m_searchText, m_categoryFilter);
    });

    // The figures are counted by the store; no card is read for them.
    m_totalCount = new ui::LiveCount(DailyContentStore::all(), m_stats[0]);
    // This counter gets its query in updateFigures the first time m_today differs from the day's
    // text.
    m_todayCount = new ui::LiveCount(m_stats[1]);
    for (ui::LiveCount *count : {m_totalCount, m_todayCount}) {
        connect(count, &ui::LiveCount::changed, this, &DailyContentManagementView::updateFigures);
        // Failure also triggers updateFigures, which shows a negative count as 0.
        connect(count, &ui::LiveCount::failed, this, &DailyContentManagementView::updateFigures);
    }
    // These calls fill the previews and figures, then select the create tab, which also stops both
    // list models.
    refreshPreviews();
    updateFigures();
    selectTab(CreateTab);
}

DailyContentManagementView::~DailyContentManagementView() = default;

QWidget *DailyContentManagementView::buildHeader(QWidget *parent)
{
    // WA_StyledBackground makes a plain QWidget paint the stylesheet background and border.
    auto badge = new QWidget;
    badge->setObjectName(QStringLiteral("liveBadge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    badge->setStyleSheet(QStringLiteral("#liveBadge { background: %1; border: 1px solid %2;"
                                        " border-radius: 14px; }")
                             .arg(ui::Theme::css(ui::Theme::withOpacity(kLiveGreen, 0.12)),
                                  ui::Theme::css(ui::Theme::withOpacity(kLiveGreen, 0.4))));
    auto row = new QHBoxLayout(badge);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    auto dot = new QLabel(badge);
    dot->setFixedSize(8, 8);
    // An 8 by 8 square with a radius of 4 draws as a round dot.
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(ui::Theme::css(kLiveGreen)));
    row->addWidget(dot);
    row->addWidget(ui::QuestionFormStyle::label(QStringLiteral("CANLI"), kLiveGreen, 12,
                                                QFont::ExtraBold, badge));

    ui::AdminHeader::Params header;
    header.title = QStringLiteral("Güncel Bilgi Radarı");
    header.subtitle = QStringLiteral("Mobil uygulamadaki Güncel Bilgiler ekranına kart ekleyin, "
                                     "paylaşım metnini önizleyin ve yayınlayın.");
    header.icon = QStringLiteral("radar");
    header.accentColor = kAccent;
    header.trailing = badge;
    return new ui::AdminHeader(header, parent);
}

QWidget *DailyContentManagementView::buildStats(QWidget *parent)
{
    auto stats = new QWidget(parent);
    m_statsGrid = new QGridLayout(stats);
    m_statsGrid->setContentsMargins(0, 0, 0, 0);
    m_statsGrid->setSpacing(16);
    // Only the first two cards get values later, from updateFigures; the third keeps its fixed
    // WhatsApp label.
    m_stats = {
        new ui::AdminStatCard({QStringLiteral("Toplam Kart"), QStringLiteral("0"),
                               QStringLiteral("layers"), kAccent},
                              stats),
        new ui::AdminStatCard({QStringLiteral("Bugün Yayınlanan"), QStringLiteral("0"),
                               QStringLiteral("today"), kLiveGreen},
                              stats),
        new ui::AdminStatCard({QStringLiteral("Paylaşım Formatı"), QStringLiteral("WhatsApp"),
                               QStringLiteral("share"), ui::Theme::violet()},
                              stats),
    };
    // Places the cards for the current width; resizeEvent calls it again.
    placeStats();
    return stats;
}

void DailyContentManagementView::placeStats()
{
    // The mode is kept as 0 or 1 in m_statsLayout, so the grid is rebuilt only when it flips.
    const int wide = isWide() ? 1 : 0;
    if (wide == m_statsLayout)
        return;
    m_statsLayout = wide;
    // Each card is taken out before being re-added, so it ends up in exactly one cell.
    for (ui::AdminStatCard *card : std::as_const(m_stats))
        m_statsGrid->removeWidget(card);
    for (int i = 0; i < m_stats.size(); ++i) {
        if (wide) {
            // 200 wide, or as wide as the figure's texts need.
            m_stats[i]->setMinimumWidth(200);
            m_stats[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            // Wide mode puts the three cards in one row; otherwise they sit in one column, one
            // card per row.
            m_statsGrid->addWidget(m_stats[i], 0, i);
        } else {
            m_stats[i]->setMinimumWidth(0);
            m_stats[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            m_statsGrid->addWidget(m_stats[i], i, 0);
        }
    }
    // When wide, the empty column 3 after the cards takes the spare width, so the fixed-width
    // cards stay on the left. Narrow mode sets that stretch back to 0.
    m_statsGrid->setColumnStretch(3, wide);
}

QWidget *DailyContentManagementView::buildCreateTab(QWidget *parent)
{
    auto tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("createTab"));
    m_createGrid = new QGridLayout(tab);
    m_createGrid->setContentsMargins(0, 0, 0, 0);
    m_createGrid->setSpacing(20);

    m_formPanel = new ui::AdminPanel({QStringLiteral("Yeni Kart Formu")}, tab);
    QWidget *formBox = column(m_formPanel, 16);
    m_title = new ui::AdminTextField({QStringLiteral("Başlık"),
                                      QStringLiteral("Örn: Haftanın Ekonomi Takip Listesi"), 1,
                                      QStringLiteral("title")},
                                     formBox);
    m_title->setObjectName(QStringLiteral("cardTitle"));
    m_description = new ui::AdminTextField({QStringLiteral("Açıklama / Detay"),
                                            QStringLiteral("Kartın ana metni — adaylar bunu "
                                                           "okuyacak"),
                                            5, QStringLiteral("notes")},
                                           formBox);
    m_description->setObjectName(QStringLiteral("cardDescription"));
    m_examTip = new ui::AdminTextField(
        {QStringLiteral("Sınavda Nasıl Çıkar? (Örnek Soru Tipi)"),
         QStringLiteral("Örn: \"Aşağıdakilerden hangisi son dönem reformların hedeflerinden biri "
                        "değildir?\""),
         3, QStringLiteral("quiz")},
        formBox);
    m_examTip->setObjectName(QStringLiteral("cardExamTip"));
    // Each keystroke in any of the three fields redraws both form previews.
    for (ui::AdminTextField *field : {m_title, m_description, m_examTip}) {
        connect(field, &ui::AdminTextField::textChanged, this,
                &DailyContentManagementView::refreshPreviews);
        columnOf(formBox)->addWidget(field);
    }

    // Category and tag items use the same text as both value and label.
    const auto choices = [](const QStringList &values) {
        QList<ui::AdminDropdown::Item> items;
        for (const QString &value : values)
            items.append({value, value});
        return items;
    };
    auto menus = new QHBoxLayout;
    menus->setSpacing(16);
    m_category = new ui::AdminDropdown({QStringLiteral("Kategori"), m_categoryValue,
                                        choices(DailyContentCard::categories()),
                                        [this](const QString &value) {
                                            // The callback stores the choice, sets it back on the
                                            // dropdown and redraws the previews, which read
                                            // m_categoryValue through form().
                                            m_categoryValue = value;
                                            m_category->setValue(value);
                                            refreshPreviews();
                                        }},
                                       formBox);
    m_category->setObjectName(QStringLiteral("cardCategory"));
    m_tag = new ui::AdminDropdown({QStringLiteral("Etiket / Rozet"), m_tagValue,
                                   choices(DailyContentCard::tags()),
                                   [this](const QString &value) {
                                       m_tagValue = value;
                                       m_tag->setValue(value);
                                       refreshPreviews();
                                   }},
                                  formBox);
    m_tag->setObjectName(QStringLiteral("cardTag"));
    menus->addWidget(m_category, 1);
    menus->addWidget(m_tag, 1);
    columnOf(formBox)->addLayout(menus);

    QList<ui::AdminDropdown::Item> targets;
    for (const DailyContentCard::Choice &target : DailyContentCard::targets())
        targets.append({target.value, target.label});
    m_target = new ui::AdminDropdown({QStringLiteral("Hedef Sınav Grubu"), m_targetValue, targets,
                                      [this](const QString &value) {
                                          // The target group is shown in neither preview, so this
                                          // callback does no redraw.
                                          m_targetValue = value;
                                          m_target->setValue(value);
                                      }},
                                     formBox);
    m_target->setObjectName(QStringLiteral("cardTarget"));
    columnOf(formBox)->addWidget(m_target);

    ui::AdminColorPicker::Params picker;
    picker.selectedKey = m_colorValue;
    for (const DailyContentCard::NamedColor &entry : DailyContentCard::colors())
        picker.colors.append({entry.name, entry.color});
    picker.onChanged = [this](const QString &name) {
        m_colorValue = name;
        m_colorPicker->setSelectedKey(name);
        refreshPreviews();
    };
    m_colorPicker = new ui::AdminColorPicker(picker, formBox);
    m_colorPicker->setObjectName(QStringLiteral("cardColor"));
    columnOf(formBox)->addWidget(m_colorPicker);

    ui::AdminPrimaryButton::Params publish;
    publish.label = QStringLiteral("YAYINLA VE UYGULAMAYA GÖNDER");
    publish.icon = QStringLiteral("rocket_launch");
    publish.color = kAccent;
    // saveContent ignores presses while a save is running.
    publish.onPressed = [this] {
        saveContent();
    };
    m_publish = new ui::AdminPrimaryButton(publish, formBox);
    m_publish->setObjectName(QStringLiteral("publishCard"));
    columnOf(formBox)->addWidget(m_publish);

    m_formPanel->setChild(formBox);
    m_mobilePanel = new ui::AdminPanel({QStringLiteral("📱 Mobil Önizleme")}, tab);
    m_mobilePreview = new DailyMobileCardPreview(m_mobilePanel);
    m_mobilePanel->setChild(m_mobilePreview);
    m_sharePanel = new ui::AdminPanel({QStringLiteral("📤 Paylaşım Önizlemesi")}, tab);
    // The preview starts empty; the refreshPreviews call in the constructor fills it.
    m_formShare = new DailySharePreviewBox(QString(), m_sharePanel);
    m_formShare->setObjectName(QStringLiteral("formSharePreview"));
    m_sharePanel->setChild(m_formShare);
    placeCreateTab();
    return tab;
}

void DailyContentManagementView::placeCreateTab()
{
    const bool wide = isWide();
    // The count check makes the first call place the panels even when `wide` equals m_wideLayout's
    // starting value.
    if (m_createGrid->count() > 0 && wide == m_wideLayout)
        return;
    m_wideLayout = wide;
    for (QWidget *panel :
         {static_cast<QWidget *>(m_formPanel), static_cast<QWidget *>(m_mobilePanel),
          static_cast<QWidget *>(m_sharePanel)})
        m_createGrid->removeWidget(panel);
    if (wide) {
        // The form keeps its own height beside a taller preview column: stretched, it
        // would open a gap inside its fields above the publish button.
        m_createGrid->addWidget(m_formPanel, 0, 0, 3, 1, Qt::AlignTop);
        m_createGrid->addWidget(m_mobilePanel, 0, 1);
        m_createGrid->addWidget(m_sharePanel, 1, 1);
        // Rows 0 and 1 are the preview panels; row 2 is a spacer the form also spans, and it takes
        // spare height so the previews keep their natural size.
        m_createGrid->setRowStretch(2, 1);
        // Spare width is shared about 3 : 2 between the form and the preview column.
        m_createGrid->setColumnStretch(0, 3);
        m_createGrid->setColumnStretch(1, 2);
        m_sharePanel->show();
    } else {
        m_createGrid->addWidget(m_formPanel, 0, 0);
        m_createGrid->addWidget(m_mobilePanel, 1, 0);
        m_createGrid->setRowStretch(2, 0);
        m_createGrid->setColumnStretch(0, 1);
        m_createGrid->setColumnStretch(1, 0);
        // Narrow mode drops the share preview from the grid and hides it, leaving the form above
        // the mobile preview.
        m_sharePanel->hide();
    }
}

QWidget *DailyContentManagementView::buildShareTab()
{
    // The tab is built without a parent; insertWidget in buildTab reparents it into the stack.
    QWidget *tab = column(nullptr, 20);
    tab->setObjectName(QStringLiteral("shareTab"));

    QWidget *howBox = column(nullptr, 20);
    QLabel *explanation = ui::QuestionFormStyle::label(
        QStringLiteral("Adaylar mobil uygulamada kartlardaki \"Paylaş\" butonuna bastığında "
                       "aşağıdaki formatta metin oluşturulur. Admin olarak bu metni "
                       "önizleyebilir, kopyalayabilir veya sosyal medyada manuel "
                       "paylaşabilirsiniz."),
        ui::Theme::textSecondary(), 14, QFont::Normal, howBox);
    explanation->setWordWrap(true);
    columnOf(howBox)->addWidget(explanation);

    // m_channels and m_liveBox start in howBox, but placeShareTab puts them into m_shareGrid side
    // by side or stacked.
    m_channels = column(howBox, 12);
    columnOf(m_channels)->addWidget(heading(QStringLiteral("Paylaşım Kanalları"), m_channels));
    const struct
    {
        const char *name;
        const char *icon;
        QColor color;
        const char *hint;
    } channels[] = {
        {"WhatsApp Grubu", "groups", ui::Theme::grassGreen(),
         "Grup sohbetlerinde emoji formatlı paylaşım için ideal."},
        {"Instagram Hikaye", "photo_camera", ui::Theme::pink(),
         "Metni kopyalayıp hikayeye yapıştırın, link ekleyin."},
        {"Telegram Kanalı", "send", kAccent,
         "Markdown destekli kanallarda *kalın* metinler görünür."},
    };
    // Each channel becomes a row with a tinted 40 by 40 icon square, its name and a wrapped hint.
    for (const auto &channel : channels) {
        auto row = new QWidget(m_channels);
        auto line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        auto icon = new QLabel(row);
        icon->setFixedSize(40, 40);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(ui::MaterialIcon::icon(QString::fromLatin1(channel.icon), channel.color, 20)
                            .pixmap(20, 20));
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;")
                                .arg(ui::Theme::css(ui::Theme::withOpacity(channel.color, 0.15))));
        line->addWidget(icon, 0, Qt::AlignTop);
        auto texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(ui::QuestionFormStyle::label(QString::fromUtf8(channel.name),
                                                      ui::Theme::text(), 14, QFont::Bold, row));
        QLabel *hint = ui::QuestionFormStyle::label(QString::fromUtf8(channel.hint),
                                                    ui::Theme::textTertiary(), 12, QFont::Normal,
                                                    row);
        hint->setWordWrap(true);
        texts->addWidget(hint);
        line->addLayout(texts, 1);
        columnOf(m_channels)->addWidget(row);
    }
    columnOf(m_channels)->addStretch(1);

    // The live box holds a heading row that refreshLivePreview extends with a copy button, the
    // preview text, and a link back to the form.
    m_liveBox = column(howBox, 12);
    m_liveColumn = columnOf(m_liveBox);
    m_liveHeading = new QHBoxLayout;
    m_liveHeading->addWidget(heading(QStringLiteral("Canlı Paylaşım Metni"), m_liveBox), 1);
    m_liveColumn->addLayout(m_liveHeading);
    m_livePreview = new DailySharePreviewBox(QString(), m_liveBox);
    m_livePreview->setObjectName(QStringLiteral("liveSharePreview"));
    m_liveColumn->addWidget(m_livePreview);
    m_goToForm = new QPushButton(QStringLiteral("Kart Oluştur sekmesine git"), m_liveBox);
    m_goToForm->setObjectName(QStringLiteral("goToForm"));
    m_goToForm->setCursor(Qt::PointingHandCursor);
    m_goToForm->setFlat(true);
    m_goToForm->setIcon(ui::MaterialIcon::icon(QStringLiteral("edit"), kAccent, 18));
    m_goToForm->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 700;"
                                             " padding: 6px 0; text-align: left; }")
                                  .arg(ui::Theme::css(kAccent)));
    connect(m_goToForm, &QPushButton::clicked, this, [this] { selectTab(CreateTab); });
    m_liveColumn->addWidget(m_goToForm, 0, Qt::AlignLeft);
    m_liveColumn->addStretch(1);

    auto sideBySide = new QWidget(howBox);
    m_shareGrid = new QGridLayout(sideBySide);
    m_shareGrid->setContentsMargins(0, 0, 0, 0);
    m_shareGrid->setSpacing(24);
    columnOf(howBox)->addWidget(sideBySide);
    columnOf(tab)->addWidget(
        new ui::AdminPanel({QStringLiteral("Paylaşım Nasıl Çalışır?"), nullptr, howBox}, tab));

    QWidget *listBox = column(nullptr, 0);
    // The share list has three states (progress, empty, list), and rebuildShareList picks among
    // them.
    m_shareListState = new QStackedWidget(listBox);
    m_shareProgress = new ui::ProgressRing(Qt::transparent, kAccent, m_shareListState);
    m_shareProgress->setMinimumHeight(120);
    m_shareEmpty = new ui::AdminEmptyState({QStringLiteral("share"),
                                            QStringLiteral("Henüz paylaşılacak kart yok"),
                                            QStringLiteral("Kart oluşturduğunuzda paylaşım "
                                                           "metinleri burada listelenir.")},
                                           m_shareListState);
    m_shareListBox = column(m_shareListState, 12);
    m_shareListColumn = columnOf(m_shareListBox);
    m_shareListState->addWidget(m_shareProgress);
    m_shareListState->addWidget(m_shareEmpty);
    m_shareListState->addWidget(m_shareListBox);
    columnOf(listBox)->addWidget(m_shareListState);
    columnOf(tab)->addWidget(
        new ui::AdminPanel({QStringLiteral("Yayınlanmış Kartların Paylaşım Metinleri"), nullptr,
                            listBox},
                           tab));
    // placeShareTab needs m_shareGrid, m_channels and m_liveBox, all set above.
    placeShareTab();
    return tab;
}

void DailyContentManagementView::buildTab(int index)
{
    QWidget *built = nullptr;
    // A non-null m_shareGrid or m_publishedList marks a tab as already built, so each tab is built
    // at most once.
    if (index == ShareTab && !m_shareGrid)
        built = buildShareTab();
    else if (index == PublishedTab && !m_publishedList)
        built = buildPublishedTab();
    if (!built)
        return;
    QWidget *standIn = m_tabs->widget(index);
    m_tabs->insertWidget(index, built);
    m_tabs->removeWidget(standIn);
    delete standIn;
}

void DailyContentManagementView::placeShareTab()
{
    // Before the share tab is built, resizing does nothing here.
    if (!m_shareGrid)
        return;
    m_shareGrid->removeWidget(m_channels);
    m_shareGrid->removeWidget(m_liveBox);
    if (isWide()) {
        m_shareGrid->addWidget(m_channels, 0, 0);
        m_shareGrid->addWidget(m_liveBox, 0, 1);
        m_shareGrid->setColumnStretch(0, 1);
        m_shareGrid->setColumnStretch(1, 1);
    } else {
        m_shareGrid->addWidget(m_channels, 0, 0);
        m_shareGrid->addWidget(m_liveBox, 1, 0);
        // In narrow mode, column 1 stretch goes back to 0; column 0 keeps its stretch from any
        // earlier wide layout.
        m_shareGrid->setColumnStretch(1, 0);
    }
}

QWidget *DailyContentManagementView::buildPublishedTab()
{
    QWidget *box = column(nullptr, 14);
    box->setObjectName(QStringLiteral("publishedTab"));

    // The field is created without a parent; the AdminPanel built at the end receives it as its
    // header widget.
    m_search = new ui::AdminTextField(
        {QString(), QStringLiteral("Başlık veya kategori ara..."), 1, QStringLiteral("search")});
    m_search->setObjectName(QStringLiteral("publishedSearch"));
    m_search->setFixedWidth(220);
    // At 220 wide, beside its icon, the hint is whole only in the smaller type.
    m_search->lineEdit()->setFont(ui::Theme::bodyFont(12));
    // The text is lower-cased here because matches expects a lower-case search, and the model is
    // refiltered so the new text applies.
    connect(m_search, &ui::AdminTextField::textChanged, this, [this](const QString &text) {
        m_searchText = ui::TurkishText::toLower(text);
        m_publishedModel->refilter();
        updatePublished();
    });

    // The first chip, kAllCategories, lets every category through in matches.
    QList<ui::FilterChipRow::Chip> chips{
        {DailyContentCard::kAllCategories, DailyContentCard::kAllCategories}};
    for (const QString &category : DailyContentCard::categories())
        chips.append({category, category});
    // One line that scrolls sideways: the list below keeps its place.
    m_chips = new ui::FilterChipRow(chips, box, ui::FilterChipRow::Overflow::Scroll);
    m_chips->setObjectName(QStringLiteral("categoryChips"));
    m_chips->setCurrent(DailyContentCard::kAllCategories);
    connect(m_chips, &ui::FilterChipRow::currentChanged, this, [this](const QString &key) {
        m_categoryFilter = key;
        m_publishedModel->refilter();
        updatePublished();
    });
    columnOf(box)->addWidget(m_chips);

    m_publishedError = ui::QuestionFormStyle::label(QString(), ui::Theme::red(), 13, QFont::Bold,
                                                    box);
    m_publishedError->setObjectName(QStringLiteral("publishedError"));
    m_publishedError->setWordWrap(true);
    m_publishedError->hide();
    columnOf(box)->addWidget(m_publishedError);

    ui::CardListView::CardBinder binder;
    // Each tile sends its share and delete requests to the view by document id.
    binder.create = [this](QWidget *parent) {
        auto tile = new DailyPublishedCardTile(parent);
        connect(tile, &DailyPublishedCardTile::shareRequested, this,
                &DailyContentManagementView::showShareDialog);
        connect(tile, &DailyPublishedCardTile::deleteRequested, this, [this](const QString &id) {
            // The id is turned into a row when the tile is clicked; a card that has since left the
            // model gives -1 and is ignored.
            const int row = m_publishedModel->rowOf(id);
            if (row < 0)
                return;
            const firestore::Map &data = m_publishedModel->snapshotAt(row).data();
            confirmDelete(id, DailyContentCard::hasText(data, QStringLiteral("title"))
                                  ? DailyContentCard::text(data, QStringLiteral("title"))
                                  : QStringLiteral("Başlıksız"));
        });
        return tile;
    };
    // The cast holds because every card of this list comes from `create` above.
    binder.bind = [](QWidget *card, const firestore::DocumentSnapshot &doc) {
        static_cast<DailyPublishedCardTile *>(card)->bind(doc);
    };
    m_publishedList = new ui::CardListView(m_publishedModel, binder, box);
    m_publishedList->setObjectName(QStringLiteral("publishedList"));
    m_publishedList->setFixedHeight(kPublishedListHeight);
    m_publishedList->setCardAspectRatio(kGridCardShape);
    placePublishedCards();
    // The list's own error line takes no height; updatePublished shows model errors in
    // m_publishedError instead.
    m_publishedList->errorLine()->setMaximumHeight(0);
    m_publishedList->setEmptyWidget(new ui::AdminEmptyState(
        {QStringLiteral("inbox"), QStringLiteral("Kayıt bulunamadı"),
         QStringLiteral("Filtreleri değiştirin veya yeni kart oluşturun.")}));
    columnOf(box)->addWidget(m_publishedList);

    return new ui::AdminPanel({QStringLiteral("Yayınlanan Kartlar"), m_search, box});
}

bool DailyContentManagementView::isWide() const
{
    // The comparison is strict: a width equal to kWideWidth still counts as narrow.
    return width() > kWideWidth;
}

void DailyContentManagementView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each place function does nothing for an unbuilt tab, or when the wide or narrow mode has not
    // changed. fitTabs then resizes the stack to the current tab.
    placeStats();
    placeCreateTab();
    placeShareTab();
    placePublishedCards();
    fitTabs();
}

void DailyContentManagementView::placePublishedCards()
{
    if (!m_publishedList)
        return;
    const bool wide = isWide();
    // Wide mode asks for two columns of at least 320 with wider spacing; narrow mode uses one
    // column.
    m_publishedList->setSpacing(wide ? kGridSpacing : kListSpacing);
    m_publishedList->setColumns(kGridCardMinimumWidth, wide ? kGridColumns : 1);
}

void DailyContentManagementView::selectTab(int index)
{
    // Indices outside the three tabs are ignored.
    if (index < CreateTab || index > PublishedTab)
        return;
    // The tab is built before it is shown, so setCurrentIndex shows the real widget and
    // refreshLivePreview finds m_livePreview.
    buildTab(index);
    m_tab = index;
    m_tabBar->setSelectedIndex(index);
    m_tabs->setCurrentIndex(index);
    // A tab listens to its cards only while it is shown.
    if (index == ShareTab) {
        refreshLivePreview();
        // The query is set on each visit; the rebuild right after shows the progress ring until
        // the model reports Ready.
        m_shareModel->setQuery(DailyContentStore::latest());
        rebuildShareList();
    } else {
        m_shareModel->stop();
    }
    if (index == PublishedTab)
        m_publishedModel->setQuery(DailyContentStore::newestFirst());
    else
        m_publishedModel->stop();
    // The figures and the error line are refreshed on each tab change.
    updateFigures();
    updatePublished();
    fitTabs();
}

void DailyContentManagementView::fitTabs()
{
    // The stack is as tall as the shown tab, not as the tallest one.
    for (int i = 0; i < m_tabs->count(); ++i) {
        // Pages that are not shown get an Ignored policy, so the stack's size hint follows only
        // the current page.
        m_tabs->widget(i)->setSizePolicy(QSizePolicy::Preferred, i == m_tabs->currentIndex()
                                                                     ? QSizePolicy::Preferred
                                                                     : QSizePolicy::Ignored);
    }
    m_tabs->adjustSize();
    m_tabs->updateGeometry();
}

DailyContentCard::Form DailyContentManagementView::form() const
{
    DailyContentCard::Form form;
    form.title = m_title->text();
    form.description = m_description->text();
    form.examTip = m_examTip->text();
    form.category = m_categoryValue;
    form.tag = m_tagValue;
    form.target = m_targetValue;
    form.color = m_colorValue;
    return form;
}

void DailyContentManagementView::refreshPreviews()
{
    // The mobile preview puts placeholders in place of empty trimmed texts, but the share preview
    // is built from the real form values, so its title line can be blank.
    const DailyContentCard::Form current = form();
    const QString title = current.title.trimmed();
    const QString text = current.description.trimmed();
    const QString tip = current.examTip.trimmed();
    m_mobilePreview->setCard({
        title.isEmpty() ? QStringLiteral("Kart Başlığı Önizlemesi") : title,
        text.isEmpty() ? QStringLiteral("Buraya yazdığınız açıklama metni mobil uygulamada bu "
                                        "şekilde görünecek.")
                       : text,
        tip.isEmpty() ? QStringLiteral("Örnek soru tipi burada görünür...") : tip,
        current.category,
        current.tag,
        DailyContentCard::colorOf(current.color),
        DailyContentCard::categoryIcon(current.category),
    });
    m_formShare->setText(DailyContentCard::shareText(current));
}

void DailyContentManagementView::refreshLivePreview()
{
    if (!m_livePreview)
        return;
    const DailyContentCard::Form current = form();
    // The copy button holds the text it was made with, so each refresh replaces it with a new one.
    delete m_liveCopy;
    // With no title there is a hint text, a link to the form and no copy button.
    if (current.title.trimmed().isEmpty()) {
        m_livePreview->setText(QStringLiteral("📌 Formu doldurun — paylaşım metni burada canlı "
                                              "olarak görünecek.\n\nKart Oluştur sekmesinden "
                                              "başlık ve açıklama yazdığınızda bu alan otomatik "
                                              "güncellenir."));
        m_goToForm->show();
        return;
    }
    const QString text = DailyContentCard::shareText(current);
    m_livePreview->setText(text);
    m_goToForm->hide();
    auto copy = new ui::AdminCopyButton({text,
                                         QStringLiteral("Paylaşım metni kopyalandı! WhatsApp'a "
                                                        "yapıştırabilirsiniz. 📋")},
                                        m_liveBox);
    copy->setObjectName(QStringLiteral("liveCopy"));
    m_liveHeading->addWidget(copy);
    m_liveCopy = copy;
}

bool DailyContentManagementView::isShareListLoading() const
{
    // This reports loading only once the share tab exists and its progress ring is shown.
    return m_shareListState && m_shareListState->currentWidget() == m_shareProgress;
}

void DailyContentManagementView::rebuildShareList()
{
    // Deliveries that arrive while another tab is current are dropped; selectTab rebuilds the list
    // when the share tab is opened.
    if (m_tab != ShareTab)
        return;
    const ui::LiveListModel::State state = m_shareModel->state();
    // Any state other than Ready shows the progress ring.
    if (state != ui::LiveListModel::State::Ready) {
        m_shareListState->setCurrentWidget(m_shareProgress);
        return;
    }
    // Old tiles are hidden at once and freed later by the event loop.
    for (DailyPublishedShareTile *tile : std::as_const(m_shareTiles)) {
        tile->hide();
        tile->deleteLater();
    }
    m_shareTiles.clear();
    // The form is read once here; each tile's share text takes the fields its card lacks from this
    // same form.
    const DailyContentCard::Form current = form();
    const QList<firestore::DocumentSnapshot> &cards = m_shareModel->documents();
    if (cards.isEmpty()) {
        m_shareListState->setCurrentWidget(m_shareEmpty);
        fitTabs();
        return;
    }
    for (const firestore::DocumentSnapshot &card : cards) {
        const firestore::Map &data = card.data();
        // The fallbacks for category and tag are the Form defaults.
        const auto textOr = [&data](const QString &field, const QString &fallback) {
            return DailyContentCard::hasText(data, field) ? DailyContentCard::text(data, field)
                                                          : fallback;
        };
        const QString storedTitle = textOr(QStringLiteral("title"), QStringLiteral("Başlıksız"));
        auto tile = new DailyPublishedShareTile(
            {storedTitle, textOr(QStringLiteral("category"), QStringLiteral("GÜNCEL")),
             textOr(QStringLiteral("tag"), QStringLiteral("💡 Hap Bilgi")),
             DailyContentCard::storedColor(data.value(QStringLiteral("color"))),
             DailyContentCard::shareTextOf(data, current)},
            m_shareListBox);
        const QString id = card.id();
        // The id and title are captured by value, so the delete prompt still works after the tiles
        // are rebuilt.
        connect(tile, &DailyPublishedShareTile::deleteRequested, this,
                [this, id, storedTitle] { confirmDelete(id, storedTitle); });
        m_shareListColumn->addWidget(tile);
        m_shareTiles.append(tile);
    }
    m_shareListState->setCurrentWidget(m_shareListBox);
    fitTabs();
}

void DailyContentManagementView::updateFigures()
{
    // This does nothing while m_totalCount is null.
    if (!m_totalCount)
        return;
    // A new day counts its own cards (the last day's figure stays until then).
    const QString today = DailyContentCard::dateText(QDate::currentDate());
    if (today != m_today) {
        m_today = today;
        m_todayCount->setQuery(DailyContentStore::publishedOn(today));
    }
    // A negative count shows as 0.
    m_stats[0]->setValue(QString::number(qMax<qint64>(0, m_totalCount->count())));
    m_stats[1]->setValue(QString::number(qMax<qint64>(0, m_todayCount->count())));
}

void DailyContentManagementView::updatePublished()
{
    // This does nothing until the published tab is built.
    if (!m_publishedError)
        return;
    const bool failed = m_publishedModel->state() == ui::LiveListModel::State::Error;
    m_publishedError->setVisible(failed);
    m_publishedError->setText(failed ? QStringLiteral("Hata: ") + m_publishedModel->errorText()
                                     : QString());
}

QStringList DailyContentManagementView::statValues() const
{
    QStringList values;
    // Returns the three figures in card order; the third is always "WhatsApp".
    for (const ui::AdminStatCard *card : m_stats)
        values.append(card->value());
    return values;
}

void DailyContentManagementView::showSnack(const QString &text, bool isError)
{
    ui::TransientMessageBar::show(this, text,
                                  isError ? ui::TransientMessageBar::Kind::Error
                                          : ui::TransientMessageBar::Kind::Success);
}

void DailyContentManagementView::saveContent()
{
    // m_saving blocks a second save while one is running; runSave sets it only after the form
    // passes the check.
    if (m_saving)
        return;
    runSave();
}

QCoro::Task<void> DailyContentManagementView::runSave()
{
    // The QPointer shows whether the view was destroyed while a write was awaited.
    QPointer<DailyContentManagementView> self(this);
    const DailyContentCard::Form current = form();
    // Only the title and description are required after trimming; an empty exam tip becomes
    // kDefaultTip in newCard.
    if (current.title.trimmed().isEmpty() || current.description.trimmed().isEmpty()) {
        showSnack(QStringLiteral("Lütfen başlık ve açıklama alanlarını doldurun! ⚠️"),
                  true);
        emit saveFinished(false);
        co_return;
    }
    m_saving = true;
    m_publish->setLoading(true);
    bool written = false;
    try {
        // The card's `date` is the local date at the moment of saving.
        QCoro::Task<void> write = DailyContentStore::add(
            DailyContentCard::newCard(current, QDate::currentDate()));
        co_await write;
        written = true;
    } catch (const std::exception &e) {
        if (self)
            showSnack(QStringLiteral("Kayıt hatası: ") + services::ErrorText::of(e), true);
    }
    // If the view is gone, the coroutine returns before touching any member.
    if (!self)
        co_return;
    // On success only the three texts are cleared; category, tag, target and colour stay selected
    // for the next card.
    if (written) {
        m_title->setText(QString());
        m_description->setText(QString());
        m_examTip->setText(QString());
        showSnack(QStringLiteral("Kart yayınlandı! Mobil uygulamada görünür. 📢✨"));
        // Switching to the published tab starts its query, so the new card appears when the store
        // delivers it.
        selectTab(PublishedTab);
    }
    // These run on both success and failure, so the publish button always comes back.
    m_saving = false;
    m_publish->setLoading(false);
    emit saveFinished(written);
}

void DailyContentManagementView::showShareDialog(const QString &id)
{
    const int row = m_publishedModel->rowOf(id);
    if (row < 0)
        return;
    // The dialog shows the stored card's share text, with missing fields taken from the current
    // form.
    auto dialog = new DailyShareDialog(
        this, DailyContentCard::shareTextOf(m_publishedModel->snapshotAt(row).data(), form()));
    dialog->open();
}

void DailyContentManagementView::confirmDelete(const QString &id, const QString &storedTitle)
{
    runDelete(id, storedTitle);
}

QCoro::Task<void> DailyContentManagementView::runDelete(QString id, QString storedTitle)
{
    QPointer<DailyContentManagementView> self(this);
    // The prompt shows the card's title in quotes; a cancel or a destroyed view ends the deletion
    // here.
    QCoro::Task<bool> question = ui::ConfirmSheet::ask(
        this, QStringLiteral("Silinsin mi?"),
        QStringLiteral("\"") + storedTitle
            + QStringLiteral("\" kartını silmek istediğinize emin misiniz? Mobil uygulamadan da "
                             "kaldırılır."),
        QStringLiteral("İPTAL"), QStringLiteral("SİL"), ui::Theme::red());
    const bool yes = co_await question;
    if (!self || !yes)
        co_return;
    try {
        // The lists are not touched on success; the live models drop the card when the store
        // reports the change.
        QCoro::Task<void> removal = DailyContentStore::remove(id);
        co_await removal;
    } catch (const std::exception &e) {
        // The card stays in the lists, which follow the store.
        qDebug().noquote() << "Kart silme hatası: " + services::ErrorText::of(e);
    }
}

} // namespace veltora::content
