/*
 * Edits one feature's switch in a dialog opened over the management view. The constructor fills
 * the status buttons, template chips, note and time fields and the support checkbox from a copy of
 * the item, then styles the buttons through `setStatus`. Widget changes stay local until the base
 * dialog runs its save action, which is `save`. That action builds the entry from the widgets'
 * current values with `entry` and writes it under the feature's key through `FeatureStore`.
 */
#include "app/staff/features/feature_edit_dialog.h"

#include "app/staff/features/feature_catalogue.h"
#include "app/staff/features/feature_store.h"
#include "app/ui/admin_text_field.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::staff {

namespace {

// Bold 12 pixel plain-text heading placed above each group of controls.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(12);
    label->setFont(font);
    return label;
}

} // namespace

// The lambda hands `save` to the base dialog as the action it awaits when the user saves.
FeatureEditDialog::FeatureEditDialog(QWidget *anchor, const FeatureItem &item,
                                     const dashboard::StaffContext &staff)
    : ui::EditDialog(anchor, {.title = item.title, .width = 600},
                     [this]() -> QCoro::Task<void> { return save(); })
    , m_item(item)
    , m_staff(staff)
    , m_status(item.status)
{
    auto code = new QLabel(QStringLiteral("Kod: ") + item.key + QStringLiteral(" • Kategori: ")
                               + item.category,
                           this);
    code->setTextFormat(Qt::PlainText);
    content()->addWidget(code);

    content()->addWidget(caption(QStringLiteral("ÇALIŞMA DURUMU"), this));
    auto statuses = new QHBoxLayout;
    const struct
    {
        QString value;
        QString label;
    } buttons[] = {{FeatureItem::kActive, QStringLiteral("Aktif")},
                   {FeatureItem::kMaintenance, QStringLiteral("Bakımda 🛠️")},
                   {FeatureItem::kComingSoon, QStringLiteral("Çok Yakında 🚀")}};
    for (const auto &button : buttons) {
        auto push = new QPushButton(button.label, this);
        push->setCheckable(true);
        push->setMinimumHeight(40);
        const QString value = button.value;
        // The value is copied into the lambda, so each button sets its own status after the loop's
        // temporary array is gone.
        connect(push, &QPushButton::clicked, this, [this, value] { setStatus(value); });
        // Kept by value so `setStatus` can find and restyle every button; the map's key order
        // plays no part in the layout.
        m_statusButtons.insert(value, push);
        statuses->addWidget(push, 1);
    }
    content()->addLayout(statuses);

    content()->addWidget(caption(QStringLiteral("HAZIR ŞABLON NOTLAR (TEK TIKLA AKTAR)"), this));
    auto chips = new QGridLayout;
    chips->setSpacing(6);
    int index = 0;
    for (const FeatureCatalogue::NoteTemplate &note : FeatureCatalogue::noteTemplates()) {
        // "&&": a button shows a plain ampersand, not a shortcut mark.
        auto chip = new QPushButton(note.emoji + QLatin1Char(' ')
                                        + QString(note.title)
                                              .replace(QLatin1Char('&'), QStringLiteral("&&")),
                                    this);
        const QString text = note.text;
        // The template replaces the whole note text, discarding anything typed before.
        connect(chip, &QPushButton::clicked, this, [this, text] { m_note->setText(text); });
        m_templates.append(chip);
        // Index 0 to 2 fill row 0, and index 3 and 4 go to row 1, columns 0 and 1.
        chips->addWidget(chip, index / 3, index % 3);
        ++index;
    }
    content()->addLayout(chips);

    m_note = new ui::AdminTextField(
        {.label = QStringLiteral("GÖSTERİLECEK AÇIKLAMA / DUYURU"),
         .hint = QStringLiteral(
             "Teknik aksaklık nedeniyle düzeltme yapılıyor, şu an kullanamazsınız..."),
         .maxLines = 3,
         .maxLength = 1000},
        this);
    m_note->setText(item.customNote);
    content()->addWidget(m_note);
    m_time = new ui::AdminTextField({.label = QStringLiteral(
                                         "TAHMİNİ BİTİŞ / AÇILIŞ SÜRESİ (OPSİYONEL)"),
                                     .hint = QStringLiteral(
                                         "Örn: 1 saat sonra, Bu akşam 22:00, Yakında")},
                                    this);
    m_time->setText(item.estimatedTime);
    content()->addWidget(m_time);

    m_support = new QCheckBox(QStringLiteral("Video İzle && Destek Ol Butonu"), this);
    // Starts from the item's value, which `FeatureItem::fromMap` sets to true when nothing boolean
    // is stored.
    m_support->setChecked(item.allowAdSupport);
    content()->addWidget(m_support);
    auto supportLine
        = new QLabel(QStringLiteral(
                         "Kullanıcılar bu ekran üzerinden video izleyerek destek olabilsin."),
                     this);
    supportLine->setWordWrap(true);
    content()->addWidget(supportLine);

    // Room above the upper-cased labels for the marks of capitals such as Ğ.
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("fieldLabel")))
        label->setContentsMargins(0, 3, 0, 0);

    // Called last, once every button exists, so the initial status gets its checked state and
    // highlight.
    setStatus(m_status);
}

// A status none of the buttons has leaves every button unchecked and unstyled.
void FeatureEditDialog::setStatus(const QString &status)
{
    m_status = status;
    for (auto it = m_statusButtons.cbegin(); it != m_statusButtons.cend(); ++it) {
        const bool selected = it.key() == status;
        const QColor color = FeatureItem::statusColor(it.key());
        // Checkable buttons toggle themselves when clicked. Setting the state here means clicking
        // the already selected button keeps it checked instead of turning it off.
        it.value()->setChecked(selected);
        // The selected button gets the status colour at a quarter opacity as its background, with
        // a border in the full colour. The others have their style sheet cleared and fall back to
        // the default look.
        it.value()->setStyleSheet(
            selected ? QStringLiteral("QPushButton { background: %1; border: 2px solid %2; "
                                      "border-radius: 10px; color: %3; }")
                           .arg(QStringLiteral("rgba(%1,%2,%3,0.25)")
                                    .arg(color.red())
                                    .arg(color.green())
                                    .arg(color.blue()),
                                ui::Theme::css(color), ui::Theme::css(ui::Theme::text()))
                     : QString());
    }
}

// Takes the time as a parameter instead of reading the clock, so the same widgets always give the
// same entry for a given `now`. Note and time are trimmed before writing; `supportCount` and the
// key are not part of the entry.
firestore::Map FeatureEditDialog::entry(const QDateTime &now) const
{
    return {
        {QStringLiteral("title"), m_item.title},
        {QStringLiteral("category"), m_item.category},
        {QStringLiteral("status"), m_status},
        {QStringLiteral("customNote"), m_note->text().trimmed()},
        {QStringLiteral("estimatedTime"), m_time->text().trimmed()},
        {QStringLiteral("allowAdSupport"), m_support->isChecked()},
        {QStringLiteral("updatedAt"), FeatureStore::localIsoText(now)},
        {QStringLiteral("updatedBy"), m_staff.email.isEmpty() ? m_staff.uid : m_staff.email},
    };
}

QCoro::Task<void> FeatureEditDialog::save()
{
    const QString key = m_item.key;
    // The entry is built before the await, from the widgets as they are at the moment of saving.
    const firestore::Map fields = entry(QDateTime::currentDateTime());
    co_await FeatureStore::save(key, fields);
}

} // namespace veltora::staff
