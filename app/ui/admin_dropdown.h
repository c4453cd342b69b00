#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;

namespace veltora::ui {

/// A labelled drop-down field. It shows `value` among `items`; choosing an entry calls
/// `onChanged` with the entry's value, and the shown value changes only when the
/// caller sets it (setValue()).
class AdminDropdown : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString value;
        QString label;
        /// The label's own colour, in the list and on the closed drop-down when chosen;
        /// the theme's text colour when invalid.
        QColor colour = QColor();
    };

    struct Params
    {
        QString label;
        std::optional<QString> value; ///< none: nothing shown as chosen
        QList<Item> items;
        std::function<void(const QString &)> onChanged;
        /// The label in upper case, as the panel's own forms show it; false shows it as
        /// written. An empty label is not shown.
        bool upperCaseLabel = true;
    };

    static constexpr int kRadius = 14;

    explicit AdminDropdown(const Params &params, QWidget *parent = nullptr);

    std::optional<QString> value() const { return m_value; }
    /// Shows `value`; a value that is not among the items shows nothing as chosen.
    void setValue(const std::optional<QString> &value);
    QList<Item> items() const { return m_items; }
    void setItems(const QList<Item> &items);
    QString labelText() const;
    QComboBox *comboBox() const { return m_combo; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Styles the closed drop-down with its text in `text`.
    void styleCombo(const QColor &text);

    void showValue();
    void choose(int index);

    std::optional<QString> m_value;
    QList<Item> m_items;
    std::function<void(const QString &)> m_onChanged;
    QLabel *m_label = nullptr;
    QComboBox *m_combo = nullptr;
    QColor m_shownColour;
    QLabel *m_arrow = nullptr;
};

} // namespace veltora::ui
