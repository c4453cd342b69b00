#pragma once

#include "app/content/videos/academy_video.h"

#include <QWidget>

class QPushButton;

namespace veltora::content {

/// One video in the library's grid or table. Widgets are reused for other videos as
/// the page scrolls: `bind` shows another one.
class VideoItemWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void bind(const AcademyVideo &video) = 0;
    const AcademyVideo &video() const { return m_video; }

    virtual QPushButton *editButton() const = 0;
    virtual QPushButton *deleteButton() const = 0;
    virtual QPushButton *openButton() const = 0;
    /// The texts shown for the video, in reading order.
    virtual QStringList shownTexts() const = 0;

signals:
    void editRequested(const QString &documentId);
    void deleteRequested(const QString &documentId, const QString &title);
    void openRequested(const QString &videoId);

protected:
    AcademyVideo m_video;
};

} // namespace veltora::content
