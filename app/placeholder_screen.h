#pragma once

#include <QWidget>

namespace veltora::app {

/// A dark page with a centred title; stands in for a screen that is not built yet.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &title, QWidget *parent = nullptr);
    ~PlaceholderScreen() override;
};

} // namespace veltora::app
