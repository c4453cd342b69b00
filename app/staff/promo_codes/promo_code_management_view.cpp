/*
 * Lists gift codes newest first from a live model that loads 30 at a time as the list scrolls.
 * CardListView builds each PromoCodeCard with create, fills it with bind and wires its delete
 * signal to deleteCode, which removes the code without awaiting the result. The create button
 * opens CreatePromoDialog, and a successful submit shows a short success message. The list itself
 * updates from the live query, not from these actions.
 */
#include "app/staff/promo_codes/promo_code_management_view.h"

#include "app/staff/promo_codes/create_promo_dialog.h"
#include "app/staff/promo_codes/promo_code_card.h"
#include "app/staff/promo_codes/promo_code_store.h"
#include "app/ui/admin_header.h"
#include "app/ui/card_list_view.h"
#include "app/ui/live_list_model.h"
#include "app/ui/transient_message_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

/// Codes read at a time, as the list scrolls.
constexpr int kCodesPage = 30;

// The coroutine is started by deleteCode and not awaited, so any error would go unseen; it is
// swallowed here, and the live list simply keeps the code.
QCoro::Task<void> removeQuietly(QString id)
{
    // A failed delete is not reported: the code simply stays in the list.
    try {
        co_await PromoCodeStore::remove(id);
    } catch (const std::exception &) {
    }
}

} // namespace

PromoCodeManagementView::PromoCodeManagementView(QWidget *parent)
    : QWidget(parent)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addWidget(
        new ui::AdminHeader({.title = QStringLiteral("Promosyon Laboratuvarı"),
                             .subtitle = QStringLiteral(
                                 "Veltora Puanı veya özel unvan veren kodlar tanımlayın."),
                             .icon = QStringLiteral("redeem")},
                            this));

    m_model = new ui::LiveListModel(this);
    // The page size is set before the query.
    m_model->setPageSize(kCodesPage);
    m_model->setQuery(PromoCodeStore::newestFirst());
    m_list = new ui::CardListView(m_model,
                                  {.create = [this](QWidget *parent) -> QWidget * {
                                       auto card = new PromoCodeCard(parent);
                                       connect(card, &PromoCodeCard::deleteRequested, this,
                                               &PromoCodeManagementView::deleteCode);
                                       return card;
                                   },
                                   .bind =
                                       [](QWidget *card, const firestore::DocumentSnapshot &doc) {
                                           static_cast<PromoCodeCard *>(card)->show(doc);
                                       }},
                                  this);
    // No text for an empty list, and a failed query keeps the progress indicator.
    m_list->setErrorView(ui::CardListView::ErrorView::Busy);
    // Further pages of kCodesPage codes are requested as the user scrolls toward the end.
    m_list->setLoadsOnScroll(true);
    column->addWidget(m_list, 1);

    auto buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_create = new QPushButton(QStringLiteral("TEKİL KOD OLUŞTUR"), this);
    m_create->setObjectName(QStringLiteral("primaryButton"));
    m_create->setMinimumHeight(48);
    m_batch = new QPushButton(QStringLiteral("TOPLU KOD ÜRET (BATCH)"), this);
    m_batch->setMinimumHeight(48);
    buttons->addWidget(m_create, 1);
    buttons->addWidget(m_batch, 1);
    column->addLayout(buttons);
    connect(m_create, &QPushButton::clicked, this, [this] { showCreatePromoDialog(); });
}

CreatePromoDialog *PromoCodeManagementView::showCreatePromoDialog()
{
    auto dialog = new CreatePromoDialog(this);
    // The guard drops the success message if the view has been destroyed before the dialog reports
    // success.
    QPointer<PromoCodeManagementView> self(this);
    connect(dialog, &ui::EditDialog::succeeded, this, [self] {
        if (self)
            ui::TransientMessageBar::show(self, QStringLiteral("Kod tanımlandı!"),
                                          ui::TransientMessageBar::Kind::Success);
    });
    dialog->open();
    return dialog;
}

void PromoCodeManagementView::deleteCode(const QString &id)
{
    // An empty id can only come from a card that has not been shown yet, so nothing is deleted for
    // it.
    if (!id.isEmpty())
        removeQuietly(id);
}

} // namespace veltora::staff
