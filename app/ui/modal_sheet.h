#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <QVBoxLayout>

class QToolButton;

namespace veltora::ui {

/// A modal dialog drawn inside the window of its anchor: a dimmed barrier over the
/// whole window and a rounded surface in the middle. A click on the barrier or Escape
/// dismisses it (unless it is not dismissible); it deletes itself when closed.
class ModalSheet : public QWidget
{
    Q_OBJECT

public:
    ModalSheet(QWidget *anchor, const QColor &surface, QWidget *parent = nullptr);
    ~ModalSheet() override;

    /// The surface's column; dialogs fill it.
    QVBoxLayout *body() const { return m_body; }
    QWidget *surface() const { return m_surface; }
    void setSurfaceWidth(int width);
    void setMaximumSurfaceHeight(int height);
    /// The surface takes the largest height it may: the maximum height, or the window's
    /// height less the margins when that is smaller.
    void setFillsHeight(bool fill);
    /// A sheet that rises from the window's bottom edge when it opens and stands on it,
    /// its top corners rounded, rather than a surface in the middle.
    void setRisesFromBottom(bool rises);
    bool risesFromBottom() const { return m_fromBottom; }
    /// Whether a click beside the surface or Escape closes the sheet; the screen's choice.
    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    bool isDismissible() const { return m_dismissible; }
    /// While held open (e.g. during a write) nothing but dismiss() closes the sheet; a
    /// dismissible sheet is dismissible again once it is let go.
    void setHeldOpen(bool held) { m_heldOpen = held; }

    /// Shows the sheet over the anchor's window.
    void open();
    /// Closes the sheet (emits closed() once) and deletes it later.
    void dismiss();
    bool isOpen() const { return m_open; }
    /// Sizes and centres the surface again, e.g. after its content changed.
    void relayout();

    /// A close icon (an X) on the surface, for a dialog's title row; `tip` is its tooltip.
    QToolButton *makeCloseIcon(const QString &tip);

    /// The open sheets of the window that holds `widget`, topmost last.
    static QList<ModalSheet *> openSheets(QWidget *widget);
    /// The topmost open sheet of a given type in the window of `widget`.
    template<typename T>
    static T *topmost(QWidget *widget)
    {
        const QList<ModalSheet *> sheets = openSheets(widget);
        for (auto it = sheets.crbegin(); it != sheets.crend(); ++it) {
            if (auto *t = qobject_cast<T *>(*it))
                return t;
        }
        return nullptr;
    }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void styleSurface();

    QPointer<QWidget> m_window;
    QWidget *m_surface = nullptr;
    QVBoxLayout *m_body = nullptr;
    QColor m_surfaceColor;
    int m_maxSurfaceHeight = 0;
    bool m_dismissible = true;
    bool m_heldOpen = false;
    bool m_fillHeight = false;
    bool m_open = false;
    bool m_fromBottom = false;
    int m_sunk = 0; ///< how far a rising surface still is below its place
};

} // namespace veltora::ui
