#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QStackedLayout;

namespace veltora::ui {
class NetworkImage;
} // namespace veltora::ui

namespace veltora::members {

/// A round member picture: the photo when an address is given and it loads, else a
/// person placeholder in a tint (red for a banned member, blue otherwise).
class MemberAvatar : public QWidget
{
    Q_OBJECT

public:
    MemberAvatar(int size, QWidget *parent = nullptr);

    /// An empty address shows the placeholder.
    void setPhoto(const QString &url, const QColor &tint);
    bool showsPhoto() const;
    QColor tint() const { return m_tint; }

private:
    void showPlaceholder();

    int m_size;
    QColor m_tint;
    ui::NetworkImage *m_image = nullptr;
    QLabel *m_placeholder = nullptr;
    QStackedLayout *m_stack = nullptr;
};

} // namespace veltora::members
