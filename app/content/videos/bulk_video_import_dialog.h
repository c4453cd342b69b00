#pragma once

#include "app/content/videos/youtube_video_meta.h"
#include "app/ui/edit_dialog.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace veltora::content {

/// Adds many lesson videos at once: one link per line is resolved, one line after the
/// other, the resolved videos are shown for review and "Tümünü Ekle" writes them all.
/// Closing the dialog, at any time, writes nothing more: "Kapat" and the close icon stay
/// active while it fetches and while it saves.
class BulkVideoImportDialog : public ui::EditDialog
{
    Q_OBJECT
public:
    explicit BulkVideoImportDialog(QWidget *anchor);

    QPlainTextEdit *linksEdit() const { return m_links; }
    QPushButton *fetchButton() const { return m_fetch; }
    QString statusText() const;
    bool isFetching() const { return m_fetching; }
    const QList<YouTubeVideoMeta> &resolved() const { return m_resolved; }
    QLabel *resolvedHeading() const { return m_heading; }
    /// The remove button of the resolved row at `index`.
    QPushButton *removeButton(int index) const;

    /// Resolves every line of the links text.
    QCoro::Task<void> fetchBulkVideos();

signals:
    /// After every status change (one per resolved line, too).
    void statusChanged(const QString &text);

private:
    void setStatus(const QString &text);
    void showResolved();
    void updateSubmit();
    QCoro::Task<void> saveAll();

    QPointer<QWidget> m_anchor;
    QPlainTextEdit *m_links = nullptr;
    QPushButton *m_fetch = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_rowsBox = nullptr;
    QWidget *m_resolvedScroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QPushButton *> m_removeButtons;
    QList<YouTubeVideoMeta> m_resolved;
    /// Bumped whenever the resolved list changes, so a running save sees it.
    int m_listVersion = 0;
    bool m_fetching = false;
};

} // namespace veltora::content
