/*
 * Collects a gift code, a reward type and a value, then stores a new code through PromoCodeStore.
 * The base EditDialog runs create() on submit. create() validates first and throws InputError to
 * keep the dialog open: with an empty text to refuse silently, or with kExistsText when the code
 * is already stored.
 */
#include "app/staff/promo_codes/create_promo_dialog.h"

#include "app/staff/promo_codes/promo_code_store.h"
#include "app/ui/admin_dropdown.h"
#include "app/ui/admin_text_field.h"

#include <QLabel>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

/// Leaves the dialog open and shows nothing.
[[noreturn]] void refuseQuietly()
{
    // The empty text is how EditDialog is told to stay open without showing a message.
    throw ui::EditDialog::InputError(QString());
}

} // namespace

// The submit action only hands create()'s task to the base dialog, which drives the busy and
// cancel labels around it.
CreatePromoDialog::CreatePromoDialog(QWidget *anchor)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Hediye Kodu Tanımla"),
                      .submitLabel = QStringLiteral("OLUŞTUR"),
                      .busyLabel = QStringLiteral("OLUŞTURULUYOR..."),
                      .cancelLabel = QStringLiteral("İPTAL")},
                     [this]() -> QCoro::Task<void> { return create(); })
{
    m_code = new ui::AdminTextField({.label = QStringLiteral("Kod (Örn: HEDIYE2026)"),
                                     .upperCaseLabel = false},
                                    this);
    // "points" is preselected. onChanged writes the chosen key back into the dropdown so that
    // value() reports it.
    m_type = new ui::AdminDropdown({.label = QStringLiteral("Ödül Türü"),
                                    .value = QStringLiteral("points"),
                                    .items = {{QStringLiteral("points"),
                                               QStringLiteral("VP (Puan)")},
                                              {QStringLiteral("title"), QStringLiteral("Unvan")}},
                                    .onChanged =
                                        [this](const QString &type) { m_type->setValue(type); },
                                    .upperCaseLabel = false},
                                   this);
    m_value = new ui::AdminTextField({.label = QStringLiteral(
                                          "Değer (Puan miktarı veya Unvan adı)"),
                                      .upperCaseLabel = false},
                                     this);
    content()->addWidget(m_code);
    content()->addWidget(m_type);
    content()->addWidget(m_value);

    // Room above the labels for the marks of their capitals (Ö, Ü).
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("fieldLabel")))
        label->setContentsMargins(0, 3, 0, 0);
}

QCoro::Task<void> CreatePromoDialog::create()
{
    const QString code = m_code->text();
    const QString valueText = m_value->text();
    // Falls back to "points" when the dropdown has no selection, matching its preset value.
    const QString type = m_type->value().value_or(QStringLiteral("points"));
    if (code.isEmpty() || valueText.isEmpty())
        refuseQuietly();
    const firestore::Timestamp now = firestore::Timestamp::now();
    firestore::Value value = valueText;
    // Points must parse as a base-10 whole number: "50" is stored as the integer 50, while "50.5"
    // or "abc" are refused. For a title, the raw text stays as the stored string.
    if (type == QLatin1String("points")) {
        bool whole = false;
        const qint64 points = valueText.toLongLong(&whole, 10);
        if (!whole)
            refuseQuietly();
        value = points;
    }
    // Runs after the value check, so a bad value is refused before the code is tested as a
    // document id.
    if (!PromoCodeStore::isValidId(PromoCodeStore::idOf(code)))
        refuseQuietly();
    try {
        co_await PromoCodeStore::create(code, type, value, now);
    } catch (const PromoCodeStore::CodeExists &) {
        throw InputError(kExistsText);
    }
}

} // namespace veltora::staff
