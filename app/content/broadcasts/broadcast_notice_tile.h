#pragma once

#include "platform/firestore/document_snapshot.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QVariantAnimation;

namespace veltora::content {

/// The staff notice tile of the broadcast centre: the newest active staff announcement
/// (or the notice that there is none) with a red or amber accent. A click folds it out
/// to twenty lines and in again to two; in a wide row its width follows, animated.
class BroadcastNoticeTile : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCollapsedWidth = 320;
    static constexpr int kExpandedWidth = 500;
    static constexpr int kAnimationMs = 500;

    explicit BroadcastNoticeTile(QWidget *parent = nullptr);

    /// Shows `announcement`, or the empty notice without one.
    void showAnnouncement(const std::optional<firestore::DocumentSnapshot> &announcement);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    /// In a wide row the tile has its own width; otherwise it takes the row's width.
    void setWide(bool wide);
    QColor accent() const { return m_accent; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *textLabel() const { return m_text; }

signals:
    void expandedChanged(bool expanded);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyLines();
    void fitTexts();
    int targetWidth() const;

    QColor m_accent;
    QString m_fullTitle;
    QString m_fullText;
    bool m_expanded = false;
    bool m_wide = false;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_unfold = nullptr;
    QVariantAnimation *m_widthAnimation = nullptr;
};

} // namespace veltora::content
