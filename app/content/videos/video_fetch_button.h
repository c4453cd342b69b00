#pragma once

#include <QIcon>
#include <QString>

class QPushButton;
class QWidget;

namespace veltora::content {

/// The button that fetches videos' details from their links: white text and a download
/// icon on red, dimmed while disabled.
class VideoFetchButton
{
public:
    static QPushButton *make(const QString &label, QWidget *parent);
    /// The icon of a button that is not fetching.
    static QIcon idleIcon();
};

} // namespace veltora::content
