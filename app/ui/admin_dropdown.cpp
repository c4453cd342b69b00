/*
 * Wraps a QComboBox under an optional label as a controlled field. The combo shows m_value,
 * choosing an entry calls onChanged, and the shown entry only follows when the caller calls
 * setValue. setItems and showValue fill and select the combo with its signals blocked. styleCombo
 * draws the closed combo's text in the chosen item's own colour, or the theme text when the item
 * has none. The style sheet hides the built-in arrow, and a Material glyph label takes its place;
 * eventFilter moves it to the combo's right edge on each resize.
 */
#include "app/ui/admin_dropdown.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/turkish_text.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace veltora::ui {

namespace {

constexpr int kArrowSize = 24;
constexpr int kArrowRight = 12;

// Placeholders: %1 closed text, %2 fill, %3 border, %4 list background, %5 selection background,
// %6 list text. The 44-pixel right padding and drop-down width keep the text clear of the glyph
// arrow.
const char kComboStyle[] = R"(
QComboBox {
    color: %1;
    background-color: %2;
    border: 1px solid %3;
    border-radius: 14px;
    padding: 13px 44px 13px 16px;
}
QComboBox::drop-down { border: none; width: 44px; }
QComboBox::down-arrow { image: none; width: 0px; height: 0px; }
QComboBox QAbstractItemView {
    color: %6;
    background-color: %4;
    border: 1px solid %3;
    selection-background-color: %5;
    selection-color: %6;
    outline: 0;
}
)";

} // namespace

AdminDropdown::AdminDropdown(const Params &params, QWidget *parent)
    : QWidget(parent)
    , m_value(params.value)
    , m_items(params.items)
    , m_onChanged(params.onChanged)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_label = new QLabel(params.upperCaseLabel ? TurkishText::toUpper(params.label) : params.label,
                         this);
    m_label->setVisible(!params.label.isEmpty());
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::labelFont());
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, Theme::textTertiary());
    m_label->setPalette(palette);
    column->addWidget(m_label);

    m_combo = new QComboBox(this);
    styleCombo(Theme::text());
    m_combo->setFont(Theme::bodyFont(13));
    m_combo->view()->setFont(Theme::bodyFont(13));
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    // Without a callback the combo is disabled, so the field is read-only.
    m_combo->setEnabled(bool(m_onChanged));
    // Watches the combo's resizes so the glyph arrow can follow its right edge.
    m_combo->installEventFilter(this);
    connect(m_combo, &QComboBox::activated, this, &AdminDropdown::choose);
    column->addWidget(m_combo);

    // Parented to the combo so it moves with it; made transparent to the mouse so clicks on it
    // still open the combo.
    m_arrow = new QLabel(MaterialIcon::glyph(QStringLiteral("arrow_drop_down")), m_combo);
    m_arrow->setTextFormat(Qt::PlainText);
    m_arrow->setFont(MaterialIcon::font(kArrowSize));
    m_arrow->setAlignment(Qt::AlignCenter);
    m_arrow->setFixedSize(kArrowSize, kArrowSize);
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrow->setStyleSheet(QStringLiteral("color: %1; background: transparent; border: none;")
                               .arg(Theme::css(Theme::textSecondary())));

    setItems(m_items);
}

void AdminDropdown::setItems(const QList<Item> &items)
{
    m_items = items;
    // Blocked so that clearing and refilling emits no index-change signals from the combo.
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    for (const Item &item : std::as_const(m_items)) {
        m_combo->addItem(item.label, item.value);
        if (item.colour.isValid())
            m_combo->setItemData(m_combo->count() - 1, item.colour, Qt::ForegroundRole);
    }
    showValue();
}

void AdminDropdown::styleCombo(const QColor &text)
{
    // Skips restyling when the colour is unchanged, so showValue does not reset the style sheet on
    // every call.
    if (text == m_shownColour)
        return;
    m_shownColour = text;
    // The list keeps the theme's text; entries with a colour of their own draw in it.
    m_combo->setStyleSheet(QString::fromLatin1(kComboStyle)
                               .arg(Theme::css(text), Theme::css(Theme::inputFill()),
                                    Theme::css(Theme::hairline()), Theme::css(Theme::surface()),
                                    Theme::css(Theme::withAlpha(Theme::blue(), 38)),
                                    Theme::css(Theme::text())));
}

void AdminDropdown::setValue(const std::optional<QString> &value)
{
    m_value = value;
    showValue();
}

QString AdminDropdown::labelText() const
{
    return m_label->text();
}

void AdminDropdown::showValue()
{
    // Stays -1 when there is no value or no item matches; setCurrentIndex(-1) then shows nothing
    // as chosen.
    int index = -1;
    if (m_value) {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).value == *m_value) {
                index = i;
                break;
            }
        }
    }
    const QSignalBlocker blocker(m_combo);
    m_combo->setCurrentIndex(index);
    // An item with its own colour tints the closed combo; with no match or an invalid colour the
    // theme text is used.
    const QColor own = index >= 0 ? m_items.at(index).colour : QColor();
    styleCombo(own.isValid() ? own : Theme::text());
}

void AdminDropdown::choose(int index)
{
    // Ignores indices outside m_items, which leaves the shown value as it was.
    if (index < 0 || index >= m_items.size())
        return;
    const QString chosen = m_items.at(index).value;
    // Tracks whether the callback destroys this dropdown, so showValue only runs on a live object.
    QPointer<AdminDropdown> self(this);
    // A copy: the callback may destroy this dropdown, and the callback with it.
    if (const auto onChanged = m_onChanged)
        onChanged(chosen);
    // The caller decides what is shown: without setValue() the old value stays.
    if (self)
        showValue();
}

bool AdminDropdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_combo && event->type() == QEvent::Resize) {
        // For a combo 200 by 46 the arrow goes to x = 200 - 12 - 24 = 164, y = (46 - 24) / 2 = 11.
        m_arrow->move(m_combo->width() - kArrowRight - kArrowSize,
                      (m_combo->height() - kArrowSize) / 2);
    }
    // The event is passed on, not consumed, so the combo still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace veltora::ui
