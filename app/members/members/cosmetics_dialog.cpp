/*
 * Edit dialog for picking one frame and one title. Each choice is a grid of checkable chips that
 * starts with a "Yok" chip. Chip clicks update m_frame and m_title, and the submit task passed to
 * EditDialog sends those two values to MemberStore::setCosmetics. Each chip map is keyed by chip
 * value, so the "Yok" chips, built with an empty value, are rekeyed under the catalogue's "none"
 * strings once both groups exist.
 */
#include "app/members/members/cosmetics_dialog.h"

#include "app/members/member_style.h"
#include "app/members/members/cosmetics_catalogue.h"
#include "app/members/members/member_store.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace veltora::members {

namespace {

// Chip n goes to row n / 3 and column n % 3. For example, the fifth chip (n = 4) lands at row 1,
// column 1.
constexpr int kChipsPerRow = 3;

QString chipStyle(const QColor &colour)
{
    // Arguments replace %1 to %4 in order: the colour for unchecked text and the checked border, a
    // 40% border, a 35% fill when checked, and the theme text colour for checked text.
    return QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                          " border-radius: 14px; padding: 6px 10px; font-weight: 700;"
                          " font-size: 12px; }"
                          " QPushButton:checked { color: %4; background: %3;"
                          " border: 2px solid %1; }")
        .arg(ui::Theme::css(colour), ui::Theme::css(ui::Theme::withOpacity(colour, 0.4)),
             ui::Theme::css(ui::Theme::withOpacity(colour, 0.35)),
             ui::Theme::css(ui::Theme::text()));
}

} // namespace

CosmeticsDialog::CosmeticsDialog(QWidget *anchor, const QString &uid, const QString &title,
                                 const QString &frame)
    : ui::EditDialog(anchor,
                     {.title = QStringLiteral("Kozmetik Yönetimi"),
                      .submitLabel = QStringLiteral("GÜNCELLE"),
                      .busyLabel = QStringLiteral("Kaydediliyor..."),
                      .cancelLabel = QStringLiteral("İPTAL"),
                      .width = 600},
                     [this]() -> QCoro::Task<void> {
                         // The lambda reads m_uid, m_title and m_frame when it is called, not when
                         // it is built, so it sends the latest chip choice.
                         return MemberStore::setCosmetics(m_uid, m_title, m_frame);
                     })
    , m_uid(uid)
    , m_title(title)
    , m_frame(frame)
{
    content()->addWidget(MemberStyle::infoBox(
        QStringLiteral("REİS BİLGİ: Buradan seçtiğiniz çerçeve ve unvan kullanıcının profilinde "
                       "anında aktif olur. Kullanıcıda bu eşya yoksa envanterine otomatik "
                       "eklenir."),
        surface()));

    QList<QPair<QString, QString>> frames;
    QList<QColor> frameColours;
    // Frames are stored by key and shown by name, each chip in its catalogue colour.
    for (const CosmeticEntry &entry : CosmeticsCatalogue::ofType(QStringLiteral("frame"))) {
        frames.append({entry.key, entry.name});
        frameColours.append(entry.colour);
    }
    content()->addWidget(MemberStyle::heading(QStringLiteral("ÇERÇEVE SEÇ"), surface()));
    content()->addWidget(chipGroup(frames, ui::Theme::grey(), frameColours, frame, &m_frameChips,
                                   [this](const QString &key) {
                                       // The "Yok" chip reports an empty value, which becomes
                                       // noFrame, so a click never leaves m_frame empty.
                                       m_frame = key.isEmpty() ? CosmeticsCatalogue::noFrame : key;
                                   }));

    QList<QPair<QString, QString>> titles;
    QList<QColor> titleColours;
    for (const CosmeticEntry &entry : CosmeticsCatalogue::ofType(QStringLiteral("title"))) {
        // Titles are stored by their display name, so the value and the label are the same string,
        // and every title chip uses bright blue.
        titles.append({entry.name, entry.name});
        titleColours.append(ui::Theme::brightBlue());
    }
    content()->addWidget(MemberStyle::heading(QStringLiteral("UNVAN SEÇ"), surface()));
    content()->addWidget(chipGroup(titles, ui::Theme::grey(), titleColours, title, &m_titleChips,
                                   [this](const QString &name) {
                                       m_title = name.isEmpty() ? CosmeticsCatalogue::noTitle
                                                                : name;
                                   }));
    // chipGroup inserted the "Yok" chip under an empty key. Taking it and reinserting it under
    // noFrame lets frameChip(noFrame) find it, and after this no chip remains under the empty key.
    m_frameChips.insert(CosmeticsCatalogue::noFrame, m_frameChips.take(QString()));
    m_titleChips.insert(CosmeticsCatalogue::noTitle, m_titleChips.take(QString()));
    const QString noFrame = CosmeticsCatalogue::noFrame;
    const QString noTitle = CosmeticsCatalogue::noTitle;
    // chipGroup never checks the empty-valued chip, so "Yok" is checked here only when the stored
    // value is already the "none" string. A stored value matching no chip leaves every chip
    // unchecked.
    m_frameChips.value(noFrame)->setChecked(frame == noFrame);
    m_titleChips.value(noTitle)->setChecked(title == noTitle);
    relayout();
}

QWidget *CosmeticsDialog::chipGroup(const QList<QPair<QString, QString>> &choices,
                                    const QColor &noneColour, const QList<QColor> &colours,
                                    const QString &current, QMap<QString, QPushButton *> *chips,
                                    const std::function<void(const QString &)> &onChoose)
{
    // The container is parented to the dialog surface. The "Yok" chip comes first, then one chip
    // per choice, each coloured by colours.value(i), which falls back to a default QColor when the
    // list is short.
    auto box = new QWidget(surface());
    auto grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // One chip of a group is chosen at a time; none when the stored value is unknown.
    auto group = new QButtonGroup(box);
    // The group is non-exclusive so that every chip can start unchecked, and the click handler
    // below keeps at most one chip checked instead.
    group->setExclusive(false);
    const auto add = [&](const QString &value, const QString &label, const QColor &colour) {
        auto chip = new QPushButton(label, box);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setStyleSheet(chipStyle(colour));
        chip->setChecked(!value.isEmpty() && value == current);
        // Qt toggles the clicked chip before this runs. The handler then re-checks it and unchecks
        // the others, so clicking an already chosen chip keeps it chosen and still reports its
        // value.
        connect(chip, &QPushButton::clicked, this, [group, chip, value, onChoose] {
            for (QAbstractButton *other : group->buttons())
                other->setChecked(other == chip);
            onChoose(value);
        });
        group->addButton(chip);
        // The map size before the insert gives the grid slot, so chips fill row by row in
        // insertion order, with "Yok" at (0, 0).
        const int index = int(chips->size());
        grid->addWidget(chip, index / kChipsPerRow, index % kChipsPerRow);
        chips->insert(value, chip);
    };
    add(QString(), QStringLiteral("Yok"), noneColour);
    for (int i = 0; i < choices.size(); ++i)
        add(choices[i].first, choices[i].second, colours.value(i));
    return box;
}

} // namespace veltora::members
