#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace veltora::ui {

class WrappingLabel;

/// A statistic card: an icon tile in the card colour beside the value over its label.
class AdminStatCard : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString label;
        QString value;
        QString icon; ///< Material icon name
        QColor color;
    };

    static constexpr int kRadius = 20;
    static constexpr int kPadding = 20;
    static constexpr int kIconSize = 20;
    static constexpr int kTilePadding = 12;
    static constexpr int kTileRadius = 14;

    explicit AdminStatCard(const Params &params, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString value() const;
    QString label() const;
    void setValue(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_icon;
    WrappingLabel *m_value = nullptr;
    WrappingLabel *m_label = nullptr;
};

} // namespace veltora::ui
