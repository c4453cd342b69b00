/*
 * Builds the leaderboard page and keeps a live list model in step with its filters. Both dropdowns
 * and the search field lead to rebuildQuery, which replaces the model's row filter and its query
 * together. The model's state chooses between the card list and the missing-index page. Cards get
 * their place when they are bound and again whenever rows arrive, leave or move; a card's menu
 * opens an actions sheet.
 */
#include "app/members/ranking/ranking_view.h"

#include "app/members/ranking/ranking_actions_dialog.h"
#include "app/members/ranking/ranking_card.h"
#include "app/members/ranking/ranking_rules.h"
#include "app/members/ranking/ranking_store.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_header.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/missing_index_view.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace veltora::members {

using firestore::DocumentSnapshot;

namespace {

QList<ui::AdminDropdown::Item> itemsOf(const QList<RankingRules::Choice> &choices)
{
    QList<ui::AdminDropdown::Item> items;
    for (const RankingRules::Choice &c : choices)
        items.append({c.value, c.label});
    return items;
}

} // namespace

RankingView::RankingView(QWidget *parent)
    : QWidget(parent)
    , m_exam(RankingRules::all)
    , m_package(RankingRules::all)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 12);
    column->setSpacing(10);
    column->addWidget(
        new ui::AdminHeader({.title = QStringLiteral("Liderlik Tablosu"),
                             .subtitle = QStringLiteral("Kullanıcıların sıralamasını "
                                                        "görüntüleyin ve filtreleyin."),
                             .icon = QStringLiteral("leaderboard"),
                             .accentColor = ui::Theme::gold()},
                            this));
    auto filters = new QHBoxLayout;
    filters->setSpacing(12);
    // Seeded with m_exam, which the initialiser list has already set to all; a change goes through
    // setExam, so the query is rebuilt.
    m_examBox = new ui::AdminDropdown({.label = QStringLiteral("Sınav Türü"),
                                       .value = m_exam,
                                       .items = itemsOf(RankingRules::examFilter()),
                                       .onChanged = [this](const QString &v) { setExam(v); },
                                       .upperCaseLabel = false},
                                      this);
    m_packageBox = new ui::AdminDropdown({.label = QStringLiteral("Premium Paket"),
                                          .value = m_package,
                                          .items = itemsOf(RankingRules::packageFilter()),
                                          .onChanged = [this](const QString &v) { setPackage(v); },
                                          .upperCaseLabel = false},
                                         this);
    filters->addWidget(m_examBox, 1);
    filters->addWidget(m_packageBox, 1);
    column->addLayout(filters);
    m_searchField = new ui::AdminTextField({.hint = QStringLiteral("Kullanıcı adı veya e-posta ile "
                                                                   "ara..."),
                                            .icon = QStringLiteral("search")},
                                           this);
    column->addWidget(m_searchField);

    m_model = new ui::LiveListModel(this);
    m_model->setPageSize(kPageSize);
    m_list = new ui::CardListView(
        m_model,
        {.create = [this](QWidget *parent) -> QWidget * {
             auto card = new RankingCard(parent);
             // The dialog is parented to the view and opened without blocking; a name that is not
             // a string shows as "Bilinmeyen".
             connect(card, &RankingCard::menuRequested, this, [this](const DocumentSnapshot &doc) {
                 const firestore::Value name = doc.get(QStringLiteral("displayName"));
                 auto dialog = new RankingActionsDialog(this,
                                                        name.type() == firestore::Value::Type::String
                                                            ? name.toString()
                                                            : QStringLiteral("Bilinmeyen"));
                 dialog->open();
             });
             return card;
         },
         .bind =
             [this](QWidget *card, const DocumentSnapshot &doc) {
                 auto ranking = static_cast<RankingCard *>(card);
                 ranking->bind(doc);
                 // Places start at 1: model row 0 becomes place 1.
                 ranking->setPlace(m_model->rowOf(doc.id()) + 1);
             },
         .heightFor =
             [](const DocumentSnapshot &, int) {
                 // Every card has the same fixed height, so the width argument is ignored.
                 return RankingCard::kHeight;
             }},
        this);
    m_list->setSpacing(10);
    m_missingIndex = new ui::MissingIndexView(this);
    m_body = new QStackedWidget(this);
    m_body->addWidget(m_list);
    m_body->addWidget(m_missingIndex);
    column->addWidget(m_body, 1);

    // Each edit is lower-cased and rebuilds the query, so the list starts listening again with the
    // new search.
    connect(m_searchField, &ui::AdminTextField::textChanged, this, [this](const QString &text) {
        m_search = ui::TurkishText::toLower(text);
        rebuildQuery();
    });
    connect(m_model, &ui::LiveListModel::stateChanged, this, &RankingView::onStateChanged);
    connect(m_model, &ui::LiveListModel::delivered, this, &RankingView::updatePlaces);
    // rowsInserted and rowsRemoved share one signature, so one member-pointer type covers both in
    // this loop; rowsMoved takes more parameters and needs its own connect.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_model, signal, this, &RankingView::updatePlaces);
    connect(m_model, &QAbstractItemModel::rowsMoved, this, &RankingView::updatePlaces);
    // Starts the first listening with every filter open.
    rebuildQuery();
}

void RankingView::setExam(const QString &value)
{
    m_exam = value;
    // Writing the value back keeps the dropdown in step when setExam is called from outside it.
    m_examBox->setValue(value);
    rebuildQuery();
}

void RankingView::setPackage(const QString &value)
{
    m_package = value;
    m_packageBox->setValue(value);
    rebuildQuery();
}

bool RankingView::showsMissingIndex() const
{
    return m_body->currentWidget() == m_missingIndex;
}

void RankingView::rebuildQuery()
{
    const bool searching = !m_search.isEmpty();
    ui::LiveListModel::RowFilter filter;
    if (searching) {
        // The search text is captured by value, so later edits of m_search don't change a filter
        // that is already installed.
        filter = [search = m_search](const DocumentSnapshot &doc) {
            return RankingRules::matchesSearch(doc.data(), search);
        };
    }
    // The matches of a search are read on as the list needs them, not a button away.
    m_list->setLoadsOnScroll(searching);
    m_model->setFilter(std::move(filter));
    // searching adds the e-mail field to the selected fields, because the filter reads it.
    m_model->setQuery(RankingStore::rankingQuery(m_exam, m_package, searching));
    onStateChanged();
}

void RankingView::onStateChanged()
{
    // Any error state shows the error page with the model's error text; every other state shows
    // the list.
    if (m_model->state() == ui::LiveListModel::State::Error) {
        m_missingIndex->setError(m_model->errorText());
        m_body->setCurrentWidget(m_missingIndex);
    } else {
        m_body->setCurrentWidget(m_list);
    }
}

void RankingView::updatePlaces()
{
    // The empty text depends on whether the model holds any documents: none gives the
    // no-ranking-data text, and some gives the no-match text.
    m_list->setEmptyText(m_model->documents().isEmpty()
                             ? QStringLiteral("Sıralama verisi bulunamadı.")
                             : QStringLiteral("Filtrelere uygun kullanıcı bulunamadı."));
    for (QWidget *card : m_list->cards())
        static_cast<RankingCard *>(card)->setPlace(m_list->rowOf(card) + 1);
}

} // namespace veltora::members
