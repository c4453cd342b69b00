#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace veltora::app {

/// A full-window page in the theme's background with a turning circular indicator in its
/// indigo at its centre; no controls, no text.
class ProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressView(QWidget *parent = nullptr);
    ~ProgressView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_animation;
    QElapsedTimer m_clock;
};

} // namespace veltora::app
