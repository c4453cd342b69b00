/*
 * Builds the poll management screen: a header, a paged card list fed by a live model, and a create
 * button. The model's query is the store's newest-first order. Each tile's delete signal goes to
 * deletePoll, which starts a coroutine that removes the document and reports a failure in a
 * message bar. The option list is created here with two empty texts and handed to every dialog the
 * button opens, so typed option texts carry over between openings.
 */
#include "app/content/polls/poll_management_view.h"

#include "app/content/polls/poll_create_dialog.h"
#include "app/content/polls/poll_store.h"
#include "app/content/polls/poll_tile.h"
#include "app/services/error_text.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message_bar.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::content {

namespace {

// Number of polls the model reads per page; further pages are read as the list is scrolled.
constexpr int kPollPage = 30;

} // namespace

PollManagementView::PollManagementView(QWidget *parent)
    : QWidget(parent)
    , m_options(std::make_shared<QStringList>(QStringList{QString(), QString()}))
{
    setObjectName(QStringLiteral("PollManagementView"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    ui::AdminHeader::Params header;
    header.title = QStringLiteral("Anket Yönetimi");
    header.subtitle = QStringLiteral("Kullanıcıların fikirlerini almak için canlı anketler "
                                     "başlatın.");
    header.icon = QStringLiteral("poll");
    column->addWidget(new ui::AdminHeader(header, this));

    m_model = new ui::LiveListModel(this);
    ui::CardListView::CardBinder binder;
    // Each tile is connected to deletePoll once, when it is created; bind below only fills in a
    // snapshot's data.
    binder.create = [this](QWidget *parent) {
        auto tile = new PollTile(parent);
        connect(tile, &PollTile::deleteRequested, this, &PollManagementView::deletePoll);
        return tile;
    };
    binder.bind = [](QWidget *card, const firestore::DocumentSnapshot &doc) {
        static_cast<PollTile *>(card)->bind(doc);
    };
    m_list = new ui::CardListView(m_model, binder, this);
    m_list->setObjectName(QStringLiteral("pollList"));
    m_list->setSpacing(12);
    m_list->setEmptyText(QStringLiteral("Henüz anket yok."));
    // Every poll, newest first, read a page ahead of the scrolling: the first tiles come
    // from the first page, not from the whole collection.
    m_model->setPageSize(kPollPage);
    m_list->setLoadsOnScroll(true);
    column->addWidget(m_list, 1);

    m_create = new QPushButton(QStringLiteral("YENİ ANKET OLUŞTUR"), this);
    m_create->setObjectName(QStringLiteral("createPoll"));
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setMinimumHeight(48);
    m_create->setStyleSheet(
        QStringLiteral("QPushButton { color: %2; background: %1;"
                       " border: none; border-radius: 12px;"
                       " font-weight: 800; }")
            .arg(ui::Theme::css(ui::Theme::blue()), ui::Theme::css(ui::Theme::text())));
    connect(m_create, &QPushButton::clicked, this, [this] { showCreatePollDialog(); });
    column->addWidget(m_create);

    m_model->setQuery(PollStore::newestFirst());
}

PollManagementView::~PollManagementView() = default;

PollCreateDialog *PollManagementView::showCreatePollDialog()
{
    // Every click builds a new dialog on the same shared m_options, so texts left in one opening
    // reappear in the next.
    auto dialog = new PollCreateDialog(this, m_options);
    dialog->open();
    return dialog;
}

void PollManagementView::deletePoll(const QString &id)
{
    // The returned task is not awaited here; the coroutine runs by itself and reports its own
    // failure.
    runDelete(id);
}

QCoro::Task<void> PollManagementView::runDelete(QString id)
{
    // The view may be destroyed while the removal is pending, so the guard is checked after the
    // await and the message bar is only shown on a view that still exists.
    QPointer<PollManagementView> self(this);
    try {
        // A failed removal raises out of the await; the catch turns it into a log line and a red
        // bar.
        QCoro::Task<void> removal = PollStore::remove(id);
        co_await removal;
    } catch (const std::exception &e) {
        // The list keeps showing what is stored; the failure is told in red.
        qDebug().noquote() << "Anket silme hatası: " + services::ErrorText::of(e);
        if (self)
            ui::TransientMessageBar::showWriteFailed(self, e);
    }
}

} // namespace veltora::content
