#pragma once

#include <QPointer>
#include <QWidget>

#include <thread>

namespace veltora::host {

/// The host's top-level window: opened hidden at an origin and size in logical
/// pixels, keeps one content widget filling it and focused, and ends the event loop
/// when it is closed if asked to. Knows nothing of the engine; subclasses use the
/// hooks below.
class TopLevelWindow : public QWidget
{
    Q_OBJECT
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    /// Creates the native window, hidden. A window opened before is torn down first.
    /// Answers whether the window exists and onWindowCreated() succeeded.
    bool openTopLevel(const QString &title, QPoint origin, QSize size);
    /// Runs onWindowDestroyed() and destroys the native window if there is one.
    void teardown();
    QRect clientRect() const { return rect(); }
    void attachContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }
    void reveal();

protected:
    virtual bool onWindowCreated() { return true; }
    virtual void onWindowDestroyed() {}
    /// Every event of the window passes here first; the base lays out and focuses
    /// the content and answers QWidget::event().
    virtual bool handleWindowEvent(QEvent *event);

    bool event(QEvent *event) final;
    void closeEvent(QCloseEvent *event) override;

private:
    /// Sizes the backing store and touches its memory on m_backingStoreTouch.
    void prepareBackingStore();
    /// Waits for that worker: before the window is first painted or goes.
    void finishBackingStore();

    bool m_quitWhenClosed = false;
    bool m_created = false;
    QPointer<QWidget> m_content;
    std::thread m_backingStoreTouch;
};

} // namespace veltora::host
