/*
 * Shows every catalogue feature as a card in a three-column grid, with status counters above and a
 * search field and category chips for filtering. The constructor makes one card per definition and
 * fills them once with defaults through `apply({})`. It then listens to `FeatureStore`, and each
 * document or error calls `apply` again, which rebuilds `m_items` in catalogue order. `relayout`
 * shows only the cards whose items pass the current filter, packed into the grid in order.
 * Clicking a card's edit button opens `FeatureEditDialog` for that feature.
 */
#include "app/staff/features/feature_management_view.h"

#include "app/staff/features/feature_card.h"
#include "app/staff/features/feature_catalogue.h"
#include "app/staff/features/feature_edit_dialog.h"
#include "app/staff/features/feature_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_stat_card.h"
#include "app/ui/filter_chip_row.h"
#include "app/ui/search_field.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"
#include "app/ui/turkish_text.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

constexpr int kColumns = 3;

} // namespace

FeatureManagementView::FeatureManagementView(const dashboard::StaffContext &staff, QWidget *parent)
    : QWidget(parent)
    , m_staff(staff)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 20, 16, 16);
    column->setSpacing(14);
    column->addWidget(
        new ui::AdminHeader({.title = QStringLiteral("Özellik & Bakım Modu Yönetimi"),
                             .subtitle = QStringLiteral(
                                 "Uygulamadaki tüm özellikleri anlık olarak Bakım Moduna veya "
                                 "Çok Yakında aşamasına alın."),
                             .icon = QStringLiteral("toggle_on")},
                            this));

    auto counters = new QHBoxLayout;
    counters->setSpacing(8);
    const struct
    {
        QString label;
        QColor color;
        QString icon;
    } counterDefs[] = {
        {QStringLiteral("Toplam Modül"), ui::Theme::blue(), QStringLiteral("apps")},
        {QStringLiteral("Aktif Özellikler"), FeatureItem::statusColor(FeatureItem::kActive),
         QStringLiteral("check_circle")},
        {QStringLiteral("Bakım Modunda"), FeatureItem::statusColor(FeatureItem::kMaintenance),
         QStringLiteral("build")},
        {QStringLiteral("Çok Yakında"), FeatureItem::statusColor(FeatureItem::kComingSoon),
         QStringLiteral("rocket_launch")},
    };
    for (const auto &def : counterDefs) {
        auto card = new ui::AdminStatCard({.label = def.label,
                                           .value = QStringLiteral("0"),
                                           .icon = def.icon,
                                           .color = def.color},
                                          this);
        // The padding gives a little on a narrow window; the texts keep their room.
        card->setMinimumWidth(card->minimumSizeHint().width() - 24);
        m_counters.append(card);
        counters->addWidget(card, 1);
    }
    column->addLayout(counters);

    auto filters = new QHBoxLayout;
    filters->setSpacing(12);
    m_search = new ui::SearchField({.hint = QStringLiteral("Modül ara (örn: podcast, soru "
                                                           "bankası...)")},
                                   this);
    m_search->setMinimumWidth(180);
    filters->addWidget(m_search, 2);
    QList<ui::FilterChipRow::Chip> chips;
    for (const QString &category : FeatureCatalogue::categories())
        chips.append({category, QString(category).replace(QLatin1Char('&'), QStringLiteral("&&"))});
    // The chips go on in a second line where one is too narrow; the cards move down.
    m_chips = new ui::FilterChipRow(chips, this);
    m_chips->setCurrent(FeatureCatalogue::kAllCategories);
    filters->addWidget(m_chips, 3);
    column->addLayout(filters);

    m_error = new QLabel(this);
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;")
                               .arg(ui::Theme::css(ui::TransientMessageBar::color(
                                   ui::TransientMessageBar::Kind::Error))));
    m_error->hide();
    column->addWidget(m_error);

    auto scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto gridHost = new QWidget(scroll);
    m_grid = new QGridLayout(gridHost);
    m_grid->setContentsMargins(0, 0, 4, 0);
    m_grid->setSpacing(12);
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnStretch(c, 1);
    scroll->setWidget(gridHost);
    column->addWidget(scroll, 1);

    // One card per definition, in the same order, so `m_cards[i]` always shows `m_items[i]`.
    for (qsizetype i = 0; i < FeatureCatalogue::definitions().size(); ++i) {
        auto card = new FeatureCard(gridHost);
        connect(card, &FeatureCard::editRequested, this,
                [this](const QString &key) { openEditDialog(key); });
        m_cards.append(card);
    }

    connect(m_search, &ui::SearchField::searchChanged, this, [this](const QString &needle) {
        m_needle = needle;
        relayout();
    });
    connect(m_chips, &ui::FilterChipRow::currentChanged, this, [this] { relayout(); });

    // Fills the cards and counters with catalogue defaults before the database has answered.
    apply({});
    m_listener = FeatureStore::watch(
        this,
        [this](const firestore::Map &document) {
            // Both handlers record that an answer came and emit `delivered`, so a failed read also
            // counts as an answer.
            m_answered = true;
            m_error->hide();
            apply(document);
            emit delivered();
        },
        [this](const firestore::FirestoreException &error) {
            m_answered = true;
            m_error->setText(kReadFailedText + QString::fromUtf8(error.what()));
            m_error->show();
            // On a failed read the error text stays visible and the cards go back to catalogue
            // defaults instead of keeping older stored values.
            apply({});
            emit delivered();
        });
}

void FeatureManagementView::apply(const firestore::Map &document)
{
    m_items.clear();
    int active = 0;
    int maintenance = 0;
    int comingSoon = 0;
    const QList<FeatureCatalogue::Definition> &defs = FeatureCatalogue::definitions();
    for (int i = 0; i < defs.size(); ++i) {
        const FeatureCatalogue::Definition &def = defs.at(i);
        std::optional<firestore::Map> stored;
        const firestore::Value entry = document.value(def.key);
        // An entry that is missing or not a map is treated as not stored, so the feature shows its
        // catalogue defaults.
        if (entry.type() == firestore::Value::Type::Map)
            stored = entry.toMap();
        const FeatureItem item = FeatureItem::fromMap(def.key, def.title, def.category, stored,
                                                      def.defaultStatus);
        m_items.append(item);
        m_cards.at(i)->show(item);
        // Each bool adds 0 or 1. A status outside the three values counts only in the total: one
        // unknown status among 20 features gives a total of 20 but splits only 19.
        active += item.status == FeatureItem::kActive;
        maintenance += item.status == FeatureItem::kMaintenance;
        comingSoon += item.status == FeatureItem::kComingSoon;
    }
    m_counters.at(0)->setValue(QString::number(m_items.size()));
    m_counters.at(1)->setValue(QString::number(active));
    m_counters.at(2)->setValue(QString::number(maintenance));
    m_counters.at(3)->setValue(QString::number(comingSoon));
    // Called at the end so filtering uses the new items, whose categories or titles may have
    // changed.
    relayout();
}

bool FeatureManagementView::passes(const FeatureItem &item) const
{
    const QString category = m_chips->current();
    // Compares after Turkish-aware lower-casing, so dotted and dotless i match the way Turkish
    // writes them; the first chip lets every category through.
    if (category != FeatureCatalogue::kAllCategories
        && ui::TurkishText::toLower(item.category) != ui::TurkishText::toLower(category))
        return false;
    return ui::SearchField::matches(item.title, m_needle)
           || ui::SearchField::matches(item.key, m_needle);
}

// Removes every card first and then re-adds only those that pass, so shown cards fill the grid
// without gaps. For example, the fourth card shown goes to row 1, column 0.
void FeatureManagementView::relayout()
{
    for (FeatureCard *card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    int shown = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        FeatureCard *card = m_cards.at(i);
        // The bounds check leaves a card hidden when there is no item at its position.
        const bool pass = i < m_items.size() && passes(m_items.at(i));
        card->setVisible(pass);
        if (pass) {
            m_grid->addWidget(card, shown / kColumns, shown % kColumns, Qt::AlignTop);
            ++shown;
        }
    }
    // The stretch on the row after the last one takes up the spare height, keeping cards at the
    // top when few are shown.
    m_grid->setRowStretch(m_grid->rowCount(), 1);
}

// Uses the same test as `relayout`, so it lists the visible cards in grid order without touching
// the layout.
QList<FeatureCard *> FeatureManagementView::shownCards() const
{
    QList<FeatureCard *> shown;
    for (int i = 0; i < m_cards.size(); ++i) {
        if (i < m_items.size() && passes(m_items.at(i)))
            shown.append(m_cards.at(i));
    }
    return shown;
}

FeatureCard *FeatureManagementView::card(const QString &key) const
{
    for (FeatureCard *card : m_cards) {
        if (card->item().key == key)
            return card;
    }
    return nullptr;
}

FeatureEditDialog *FeatureManagementView::openEditDialog(const QString &key)
{
    // Returns null, opening nothing, when no card shows the key.
    FeatureCard *source = card(key);
    if (!source)
        return nullptr;
    const FeatureItem item = source->item();
    // The dialog gets a copy of the card's item, so later updates from the store do not change
    // what is being edited.
    auto dialog = new FeatureEditDialog(this, item, m_staff);
    // The view may be gone by the time the save succeeds, so the message is shown only while the
    // guarded pointer is still set.
    QPointer<FeatureManagementView> self(this);
    const QString title = item.title;
    connect(dialog, &ui::EditDialog::succeeded, this, [self, title] {
        if (!self)
            return;
        ui::TransientMessageBar::Style style;
        style.background = ui::Theme::green();
        ui::TransientMessageBar::show(self, title + QStringLiteral(" durumu güncellendi! ✅"), style);
    });
    dialog->open();
    return dialog;
}

} // namespace veltora::staff
