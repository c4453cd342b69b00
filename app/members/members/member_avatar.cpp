/*
 * Round member picture made of two stacked pages, a person-glyph label and a NetworkImage.
 * setPhoto picks the page: an empty address shows the placeholder at once, and any other address
 * shows the image and starts its load. The image's stateChanged signal switches back to the
 * placeholder on a failed or empty result. The tint is kept for tint() and colours the
 * placeholder.
 */
#include "app/members/members/member_avatar.h"

#include "app/ui/material_icon.h"
#include "app/ui/network_image.h"
#include "app/ui/theme.h"

#include <QLabel>
#include <QStackedLayout>

namespace veltora::members {

MemberAvatar::MemberAvatar(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_placeholder = new QLabel(this);
    m_placeholder->setAlignment(Qt::AlignCenter);
    // The glyph is half the widget size, for example a 24px icon in a 48px avatar.
    m_placeholder->setFont(ui::MaterialIcon::font(size / 2));
    m_placeholder->setText(ui::MaterialIcon::glyph(QStringLiteral("person")));
    m_image = new ui::NetworkImage({.size = QSize(size, size),
                                    .radius = size / 2,
                                    .placeholderIcon = QStringLiteral("person")},
                                   this);
    m_stack->addWidget(m_placeholder);
    m_stack->addWidget(m_image);
    // A photo that cannot be shown gives way to the tinted placeholder.
    connect(m_image, &ui::NetworkImage::stateChanged, this, [this](ui::NetworkImage::State state) {
        if (state == ui::NetworkImage::State::Failed || state == ui::NetworkImage::State::Empty)
            showPlaceholder();
    });
    // Starts on the blue placeholder, so the label is styled before the first real setPhoto.
    setPhoto({}, ui::Theme::blue());
}

void MemberAvatar::setPhoto(const QString &url, const QColor &tint)
{
    m_tint = tint;
    // A radius of half the size makes the background a circle, for example 32px for a 64px avatar.
    // The background is the tint at 15% opacity.
    m_placeholder->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; }")
            .arg(ui::Theme::css(tint), ui::Theme::css(ui::Theme::withOpacity(tint, 0.15)))
            .arg(m_size / 2));
    if (url.isEmpty()) {
        // The image's address is cleared as well, so it keeps no earlier photo.
        m_image->setUrl(QUrl());
        showPlaceholder();
        return;
    }
    // The image page is shown before the load starts, and a failed load brings the placeholder
    // back through the state handler.
    m_stack->setCurrentWidget(m_image);
    m_image->setUrl(QUrl(url));
}

bool MemberAvatar::showsPhoto() const
{
    // Reports the visible page, so it is already true while a photo is still loading.
    return m_stack->currentWidget() == m_image;
}

void MemberAvatar::showPlaceholder()
{
    m_stack->setCurrentWidget(m_placeholder);
}

} // namespace veltora::members
