#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

namespace veltora::ui {

/// The page header of a module screen: an icon tile in the accent colour, the title
/// with the subtitle under it, and an optional trailing view at the right.
class AdminHeader : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString title;
        QString subtitle;
        QWidget *trailing = nullptr; ///< optional; the header takes it over
        QString icon;                ///< Material icon name; "dashboard_customize" when empty
        QColor accentColor;          ///< the theme's cyan when invalid
    };

    static constexpr int kIconSize = 26;
    static constexpr int kTilePadding = 14;
    static constexpr int kTileRadius = 18;

    explicit AdminHeader(const Params &params, QWidget *parent = nullptr);

    QColor accentColor() const { return m_accent; }
    QString iconName() const { return m_icon; }
    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QColor m_accent;
    QString m_icon;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
};

} // namespace veltora::ui
