#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

namespace veltora::ui {

class SelectionFade;

/// The card colour chooser: the label "KART RENGİ" over round swatches that wrap into
/// lines. A tap reports the swatch's key through `onChanged`; the selection changes
/// only when the caller sets a new key.
class AdminColorPicker : public QWidget
{
    Q_OBJECT

public:
    struct Entry
    {
        QString key;
        QColor color;
    };

    struct Params
    {
        QString selectedKey;
        QList<Entry> colors; ///< in the order shown
        std::function<void(const QString &)> onChanged;
    };

    static constexpr int kSwatchSize = 42;
    static constexpr int kGap = 10;
    static constexpr int kLabelGap = 8;
    static constexpr int kAnimationMs = 180;

    explicit AdminColorPicker(const Params &params, QWidget *parent = nullptr);

    static QString labelText();
    QString selectedKey() const { return m_selectedKey; }
    void setSelectedKey(const QString &key);
    /// Whether a swatch is drawn as selected (after the animation).
    bool isSelected(const QString &key) const;
    /// The swatch of a key in the picker's coordinates, for the current width.
    QRect swatchRect(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int labelHeight() const;
    int columnsFor(int width) const;
    QRect swatchRect(int index, int width) const;

    QString m_selectedKey;
    QString m_previousKey;
    QList<Entry> m_colors;
    std::function<void(const QString &)> m_onChanged;
    SelectionFade *m_fade = nullptr;
};

} // namespace veltora::ui
