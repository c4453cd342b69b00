#pragma once

#include <QColor>
#include <QMenu>

namespace veltora::ui {

/// A pop-up menu whose entries may draw their text in a colour of their own, e.g. a red
/// entry for an operation that removes something. The other entries keep the menu's
/// colours; a highlighted entry draws as the menu highlights every entry.
class TintedMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TintedMenu(QWidget *parent = nullptr);

    /// Adds an entry whose text is drawn in `color`.
    QAction *addTintedAction(const QString &text, const QColor &color);
    /// The colour of an entry's text, or an invalid colour for the menu's own.
    static QColor tintOf(const QAction *action);

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override;
};

} // namespace veltora::ui
