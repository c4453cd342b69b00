/*
 * Builds a page with a back-button bar above the given content and covers the opener's window with
 * it through WindowCover. goBack hides the page, emits wentBack and schedules deletion, which
 * removes the content too because the page is its parent.
 */
#include "app/ui/full_page.h"

#include "app/ui/material_icon.h"
#include "app/ui/theme.h"
#include "app/ui/window_cover.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace veltora::ui {

FullPage::FullPage(QWidget *content)
    : m_content(content)
{
    setObjectName(QStringLiteral("fullPage"));
    auto column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto bar = new QHBoxLayout;
    bar->setContentsMargins(16, 8, 16, 0);
    m_back = new QPushButton(this);
    m_back->setObjectName(QStringLiteral("fullPageBack"));
    m_back->setIcon(MaterialIcon::icon(QStringLiteral("arrow_back"), Theme::text(), 22));
    m_back->setIconSize(QSize(22, 22));
    m_back->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 20px; }"
                       "QPushButton:hover { background: %1; }")
            .arg(Theme::css(Theme::withOpacity(Theme::text(), 0.08))));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(40, 40);
    m_back->setToolTip(QStringLiteral("Geri"));
    m_back->setAccessibleName(QStringLiteral("Geri"));
    bar->addWidget(m_back);
    bar->addStretch(1);
    column->addLayout(bar);
    // Reparenting makes the page own the content, so the page's deletion also deletes it.
    content->setParent(this);
    column->addWidget(content, 1);
    connect(m_back, &QPushButton::clicked, this, &FullPage::goBack);
}

FullPage *FullPage::push(QWidget *from, QWidget *content)
{
    auto page = new FullPage(content);
    page->m_from = from;
    WindowCover::cover(page, from);
    // The screen that opened the page goes with it: a page never outlives its opener.
    connect(from, &QObject::destroyed, page, &QObject::deleteLater);
    // Keyboard focus starts on the back button.
    page->m_back->setFocus();
    return page;
}

void FullPage::goBack()
{
    // Guards against a second click or call before the deferred deletion, so wentBack is emitted
    // only once.
    if (m_gone)
        return;
    m_gone = true;
    // The page hides now because deleteLater waits for the event loop.
    hide();
    emit wentBack();
    deleteLater();
}

} // namespace veltora::ui
