/*
 * Builds the exam-type chooser and derives everything it shows from one key list, m_keys.
 * refresh() redraws the badge, the quick-button labels and the chip check states whenever m_keys
 * changes through setExamKeys(). Clicks never edit m_keys. They compute a new list with the static
 * helpers (kpssAction, yksAction, allAction, toggled) and hand it to onChanged through
 * emitChange(). The owner then calls setExamKeys() with the list it accepts, and until it does the
 * chips keep showing the old list. paintEvent() draws the rounded frame, with a red border while
 * no key is chosen.
 */
#include "app/questions/bank/multi_exam_selector.h"

#include "app/questions/question_catalog.h"
#include "app/ui/question_form_style.h"
#include "app/ui/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::questions {

namespace {

// The chip's accent colour comes from the catalogue predicates, with the KPSS check made before
// the YKS check; a key matching neither gets blue.
QColor groupColor(const QString &key)
{
    if (QuestionCatalog::isKpss(key))
        return ui::Theme::amber();
    if (QuestionCatalog::isYks(key))
        return ui::Theme::cyan();
    return ui::Theme::blue();
}

// An empty group counts as fully contained and gives true.
bool containsAll(const QStringList &keys, const QStringList &group)
{
    for (const QString &key : group) {
        if (!keys.contains(key))
            return false;
    }
    return true;
}

// Shared rule of both group buttons: when the whole group is already chosen, the button reads
// chosenLabel and pressing it removes every group key. Otherwise it reads addLabel and appends
// only the missing keys after the existing ones, keeping their order. Example: keys {a, x} and
// group {a, b} give {a, x, b}; keys {a, b, x} give {x}.
MultiExamSelector::QuickAction groupAction(const QStringList &keys, const QStringList &group,
                                           const QString &chosenLabel, const QString &addLabel)
{
    QStringList result = keys;
    if (containsAll(keys, group)) {
        for (const QString &key : group)
            result.removeAll(key);
        return {chosenLabel, result};
    }
    for (const QString &key : group) {
        if (!result.contains(key))
            result.append(key);
    }
    return {addLabel, result};
}

// The colour fills the text (%1); the same colour at 10%, 35% and 20% opacity gives the fill, the
// border and the hover fill.
QString quickButtonStyle(const QColor &color)
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3;"
                          " border-radius: 10px; padding: 7px 12px; font-weight: 700;"
                          " font-size: 12px; }"
                          " QPushButton:hover { background: %4; }")
        .arg(ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.10)),
             ui::Theme::css(ui::Theme::withOpacity(color, 0.35)),
             ui::Theme::css(ui::Theme::withOpacity(color, 0.20)));
}

// The multi-argument arg() fills %1 to %5 in order, wherever they appear. Unchecked chips use the
// input fill, the hairline border and a dimmed text colour (%5); checked chips take the group
// colour for text and border over a 15% fill.
QString chipStyle(const QColor &color)
{
    return QStringLiteral("QPushButton { color: %5; background: %1;"
                          " border: 1px solid %2; border-radius: 10px; padding: 8px 12px;"
                          " font-size: 13px; }"
                          " QPushButton:checked { color: %3; background: %4;"
                          " border: 1px solid %3; font-weight: 700; }")
        .arg(ui::Theme::css(ui::Theme::inputFill()), ui::Theme::css(ui::Theme::hairline()),
             ui::Theme::css(color), ui::Theme::css(ui::Theme::withOpacity(color, 0.15)),
             ui::Theme::css(ui::Theme::withAlpha(ui::Theme::text(), 160)));
}

} // namespace

MultiExamSelector::MultiExamSelector(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_keys(params.examKeys)
    , m_onChanged(params.onChanged)
{
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto headingRow = new QHBoxLayout;
    headingRow->addWidget(
        ui::QuestionFormStyle::sectionTitle(QStringLiteral("HEDEF SINAV TÜRLERİ (ÇOKLU SEÇİM)"),
                                            this));
    headingRow->addStretch(1);
    m_badge = ui::QuestionFormStyle::label(QString(), ui::Theme::text(), 11, QFont::Bold, this);
    m_badge->setObjectName(QStringLiteral("examBadge"));
    headingRow->addWidget(m_badge);
    column->addLayout(headingRow);

    auto hint = ui::QuestionFormStyle::label(
        QStringLiteral("Ortak konuları tek seferde yükleyin; seçtiğiniz tüm sınav türlerindeki "
                       "öğrenciler bu teste erişebilir."),
        ui::Theme::textTertiary(), 12, QFont::Normal, this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto quickRow = new QHBoxLayout;
    quickRow->setSpacing(8);
    m_kpss = new QPushButton(this);
    m_kpss->setStyleSheet(quickButtonStyle(ui::Theme::amber()));
    // Each quick button recomputes its action from m_keys at click time, so the list it proposes
    // matches the label refresh() last set.
    connect(m_kpss, &QPushButton::clicked, this, [this] { emitChange(kpssAction(m_keys).result); });
    m_yks = new QPushButton(this);
    m_yks->setStyleSheet(quickButtonStyle(ui::Theme::cyan()));
    connect(m_yks, &QPushButton::clicked, this, [this] { emitChange(yksAction(m_keys).result); });
    m_all = new QPushButton(this);
    m_all->setStyleSheet(quickButtonStyle(ui::Theme::textSecondary()));
    connect(m_all, &QPushButton::clicked, this, [this] { emitChange(allAction(m_keys).result); });
    quickRow->addWidget(m_kpss);
    quickRow->addWidget(m_yks);
    quickRow->addWidget(m_all);
    quickRow->addStretch(1);
    column->addLayout(quickRow);

    auto chips = new QGridLayout;
    chips->setSpacing(8);
    // Chips form a three-column grid: catalogue entry i goes to row i/3, column i%3, so entry 4
    // lands at row 1, column 1.
    const QList<QuestionCatalog::Entry> &catalogue = QuestionCatalog::examTypes();
    for (int i = 0; i < catalogue.size(); ++i) {
        const QString key = catalogue.at(i).key;
        auto chip = new QPushButton(QuestionCatalog::examTypeLabel(key), this);
        // The exam key is stored as the object name; chip() and refresh() find a chip by its key
        // through it.
        chip->setObjectName(key);
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle(groupColor(key)));
        // clicked carries the chip's new checked state, which toggled() turns into the proposed
        // list.
        connect(chip, &QPushButton::clicked, this,
                [this, key](bool checked) { emitChange(toggled(m_keys, key, checked)); });
        chips->addWidget(chip, i / 3, i % 3);
        m_chips.append(chip);
    }
    column->addLayout(chips);
    // The first refresh fills the badge, labels and checks from params.examKeys before the widget
    // is shown.
    refresh();
}

void MultiExamSelector::setExamKeys(const QStringList &keys)
{
    m_keys = keys;
    refresh();
}

MultiExamSelector::QuickAction MultiExamSelector::kpssAction(const QStringList &keys)
{
    return groupAction(keys, QuestionCatalog::kpssKeys(), QStringLiteral("Tüm KPSS Seçili"),
                       QStringLiteral("+ Tüm KPSS Düzeyleri"));
}

MultiExamSelector::QuickAction MultiExamSelector::yksAction(const QStringList &keys)
{
    return groupAction(keys, QuestionCatalog::yksKeys(), QStringLiteral("Tüm YKS Seçili"),
                       QStringLiteral("+ Tüm YKS Alanları"));
}

MultiExamSelector::QuickAction MultiExamSelector::allAction(const QStringList &keys)
{
    // Only the count is compared: a list as long as the catalogue reads as full and clears to
    // empty. Any shorter list is replaced by every catalogue key.
    if (keys.size() == QuestionCatalog::examTypes().size())
        return {QStringLiteral("Seçimi Temizle"), {}};
    return {QStringLiteral("Tümünü Seç"), QuestionCatalog::examTypeKeys()};
}

QStringList MultiExamSelector::toggled(const QStringList &keys, const QString &key, bool selected)
{
    QStringList result = keys;
    // Selecting a key already present returns the list unchanged; deselecting removes every copy
    // of the key.
    if (selected && !result.contains(key))
        result.append(key);
    else if (!selected)
        result.removeAll(key);
    return result;
}

QString MultiExamSelector::badgeText(const QStringList &keys)
{
    if (keys.isEmpty())
        return QStringLiteral("Seçim Yapılmadı");
    // For example, three keys give "3 Sınav Türü Seçili".
    return QString::number(keys.size()) + QStringLiteral(" Sınav Türü Seçili");
}

QPushButton *MultiExamSelector::chip(const QString &key) const
{
    // Linear search by object name; a key outside the catalogue gives null.
    for (QPushButton *chip : m_chips) {
        if (chip->objectName() == key)
            return chip;
    }
    return nullptr;
}

QString MultiExamSelector::badge() const
{
    return m_badge->text();
}

void MultiExamSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is red at 60% opacity while the list is empty, and the theme hairline otherwise.
    const QColor border = m_keys.isEmpty() ? ui::Theme::withOpacity(ui::Theme::red(), 0.6)
                                           : ui::Theme::hairline();
    painter.setPen(QPen(border, 1));
    painter.setBrush(ui::Theme::withOpacity(ui::Theme::shade(), 0.15));
    // The half-pixel inset puts the 1-pixel pen fully inside the widget's rect.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void MultiExamSelector::refresh()
{
    const QString badge = badgeText(m_keys);
    const QColor badgeColor = m_keys.isEmpty() ? ui::Theme::red() : ui::Theme::green();
    m_badge->setText(badge);
    const QColor badgeFill = ui::Theme::withOpacity(badgeColor, 0.15);
    m_badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2;"
                                          " border-radius: 8px; padding: 3px 8px; }")
                               .arg(ui::Theme::css(badgeColor), ui::Theme::css(badgeFill)));
    m_kpss->setText(kpssAction(m_keys).label);
    m_yks->setText(yksAction(m_keys).label);
    m_all->setText(allAction(m_keys).label);
    for (QPushButton *chip : m_chips)
        chip->setChecked(m_keys.contains(chip->objectName()));
    update();
}

void MultiExamSelector::emitChange(const QStringList &keys)
{
    // The chip shows the owner's list, not the click, until the owner answers.
    refresh();
    // Without a callback a click has no lasting effect, because refresh() has already restored the
    // display.
    if (m_onChanged)
        m_onChanged(keys);
}

} // namespace veltora::questions
