#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace veltora::ui {

/// The page header of a module screen: an icon tile in the accent colour, the title
/// with the subtitle under it, and an optional trailing view (tool buttons) at the right.
/// Where the header is too narrow to leave the texts kMinimumTextWidth beside the trailing
/// view (a narrow column beside the open sidebar), the trailing view goes under the texts
/// instead of squeezing the title into a sliver.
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
    static constexpr int kSpacing = 20;
    /// The least width the title and subtitle keep beside the trailing view.
    static constexpr int kMinimumTextWidth = 260;

    explicit AdminHeader(const Params &params, QWidget *parent = nullptr);

    QColor accentColor() const { return m_accent; }
    QString iconName() const { return m_icon; }
    QString title() const;
    QString subtitle() const;
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    /// Whether the trailing view stands beside the texts (false: under them, or none).
    bool trailingBeside() const;

    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QColor m_accent;
    QString m_icon;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_trailing = nullptr;
    QHBoxLayout *m_row = nullptr;
    QHBoxLayout *m_below = nullptr;

    /// Puts the trailing view beside the texts or under them, as the width allows.
    void placeTrailing(int width);
};

} // namespace veltora::ui
