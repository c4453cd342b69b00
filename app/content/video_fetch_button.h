#pragma once

#include <QColor>
#include <QString>

class QPushButton;
class QWidget;

namespace veltora::content {

/// The button that fetches videos' details from their links: white text and a download
/// icon on `color`, dimmed while disabled.
class VideoFetchButton
{
public:
    static QPushButton *make(const QString &label, const QColor &color, QWidget *parent);
};

} // namespace veltora::content
