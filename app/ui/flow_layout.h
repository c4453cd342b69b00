#pragma once

#include <QLayout>
#include <QList>

namespace veltora::ui {

/// Lays its items out left to right and starts a new line where the next item does not
/// fit, so that a row of chips and buttons needs only the width of its widest item. Items
/// added as trailing sit at the right end of the line they land on.
class FlowLayout : public QLayout
{
    Q_OBJECT

public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 8);
    ~FlowLayout() override;

    /// Adds a widget that sits at the right end of its line.
    void addTrailingWidget(QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    /// Places the items within `rect` (only measures when `apply` is false); answers the
    /// height used.
    int place(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    QList<bool> m_trailing;
    int m_spacing;
};

} // namespace veltora::ui
