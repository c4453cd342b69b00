#include "host/linux/top_level_window.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>

#include <unistd.h>

namespace veltora::host {

TopLevelWindow::TopLevelWindow() = default;

TopLevelWindow::~TopLevelWindow()
{
    finishBackingStore();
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
    // The window's first paint writes every pixel of its backing store: the store's memory
    // is made and touched on a worker while the content is built, not page by page then.
    prepareBackingStore();
    return onWindowCreated();
}

void TopLevelWindow::teardown()
{
    finishBackingStore();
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

void TopLevelWindow::prepareBackingStore()
{
    // X11 only: there the backing store makes its image when it is resized and keeps it.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QBackingStore *store = backingStore();
    if (!store)
        return;
    store->resize(this->size());
    QPaintDevice *device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(device);
    uchar *bits = image->bits();
    const qsizetype bytes = image->sizeInBytes();
    const qsizetype page = qMax<qsizetype>(1024, sysconf(_SC_PAGESIZE));
    m_backingStoreTouch = std::thread([bits, bytes, page] {
        for (qsizetype at = 0; at < bytes; at += page)
            bits[at] = 0;
    });
}

void TopLevelWindow::finishBackingStore()
{
    if (m_backingStoreTouch.joinable())
        m_backingStoreTouch.join();
}

void TopLevelWindow::reveal()
{
    finishBackingStore();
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
