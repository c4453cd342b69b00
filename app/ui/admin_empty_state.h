#pragma once

#include <QWidget>

namespace veltora::ui {

/// The placeholder of an empty list: a faint circle with the icon, a title and a
/// centred subtitle.
class AdminEmptyState : public QWidget
{
    Q_OBJECT

public:
    struct Params
    {
        QString icon; ///< Material icon name
        QString title;
        QString subtitle;
    };

    static constexpr int kMargin = 40;
    static constexpr int kIconSize = 40;
    static constexpr int kCirclePadding = 24;

    explicit AdminEmptyState(const Params &params, QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_icon;
};

} // namespace veltora::ui
