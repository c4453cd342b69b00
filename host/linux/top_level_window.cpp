#include "host/linux/top_level_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace veltora::host {

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow()
{
    // Subclasses tear down in their own destructors; here only the native window goes.
    if (m_created) {
        m_created = false;
        destroy();
    }
}

bool TopLevelWindow::openTopLevel(const QString &title, QPoint origin, QSize size)
{
    teardown();
    setWindowTitle(title);
    // Qt places and sizes in logical pixels and scales for the monitor itself.
    move(origin);
    resize(size);
    create();
    m_created = windowHandle() != nullptr;
    if (!m_created)
        return false;
    return onWindowCreated();
}

void TopLevelWindow::teardown()
{
    onWindowDestroyed();
    if (m_created) {
        m_created = false;
        hide();
        destroy();
    }
}

void TopLevelWindow::attachContent(QWidget *content)
{
    m_content = content;
    if (!content)
        return;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    content->setFocus();
}

void TopLevelWindow::reveal()
{
    showNormal();
}

bool TopLevelWindow::handleWindowEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (m_content)
            m_content->setGeometry(rect());
        break;
    case QEvent::WindowActivate:
        if (m_content)
            m_content->setFocus();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TopLevelWindow::event(QEvent *event)
{
    return handleWindowEvent(event);
}

void TopLevelWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    onWindowDestroyed();
    if (m_quitWhenClosed)
        QCoreApplication::quit();
}

} // namespace veltora::host
