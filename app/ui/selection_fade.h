#pragma once

#include <QObject>

class QVariantAnimation;
class QWidget;

namespace veltora::ui {

/// The cross-fade of a widget that moves its selection: a progress from 0 to 1 over a
/// fixed time, repainting the widget at every step.
class SelectionFade : public QObject
{
    Q_OBJECT

public:
    /// A fade of `durationMs` that repaints `widget`, its parent.
    SelectionFade(int durationMs, QWidget *widget);

    /// How far the fade has come: 0 at its start, 1 when done or when none has run.
    qreal progress() const { return m_progress; }
    /// Starts the fade again from 0.
    void restart();

private:
    /// The widget repainted: the parent it was made with.
    QWidget *widget() const;

    QVariantAnimation *m_animation = nullptr;
    qreal m_progress = 1.0;
};

} // namespace veltora::ui
