#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <exception>

class QLabel;
class QTimer;

namespace veltora::ui {

/// The floating message bar at the bottom of a window: a short text on a coloured bar
/// that hides itself after a few seconds. One bar per window at a time: a new message
/// replaces the one shown. The text is always shown as plain text.
class TransientMessageBar : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        Error,   ///< red: failures
        Warning, ///< orange: failures the user can fix, warnings
        Success, ///< green
        Info,    ///< blue
        Neutral, ///< the surface colour, for plain notices (e.g. "copied")
    };

    /// A bar in a colour of a screen's own choosing.
    struct Style
    {
        QColor background;
        QString icon; ///< Material icon name before the text; none when empty
        int radius = 12;
        bool bold = false;
        int durationMs = kDefaultDurationMs;
    };

    static constexpr int kDefaultDurationMs = 4000;

    /// Shows `text` on the window that holds `widget`. Does nothing without a widget.
    static TransientMessageBar *show(QWidget *widget, const QString &text, Kind kind,
                                     int durationMs = kDefaultDurationMs);
    static TransientMessageBar *show(QWidget *widget, const QString &text, const Style &style);
    /// The red message of a failed write: "Hata: " followed by the error's text.
    static TransientMessageBar *showWriteFailed(QWidget *widget, const QString &errorText);
    /// The same with the readable text of a caught error.
    static TransientMessageBar *showWriteFailed(QWidget *widget, const std::exception &error);
    /// The text of that message.
    static QString writeFailedText(const QString &errorText);

    /// The bar shown on the window of `widget`, if any.
    static TransientMessageBar *current(QWidget *widget);
    static QColor color(Kind kind);

    QString text() const;
    QColor background() const { return m_style.background; }
    int durationMs() const { return m_style.durationMs; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TransientMessageBar(QWidget *window, const QString &text, const Style &style);
    void place();

    Style m_style;
    QLabel *m_label = nullptr;
    QTimer *m_hideTimer = nullptr;
};

} // namespace veltora::ui
