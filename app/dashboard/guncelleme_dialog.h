#pragma once

#include "app/ui/modal_sheet.h"

namespace veltora::dashboard {

/// The release notes of the panel's versions, newest first. Shown once per version
/// by itself after the dashboard's first frame, and whenever the header's badge is
/// pressed.
class GuncellemeDialog : public ui::ModalSheet
{
    Q_OBJECT

public:
    enum class ChangeType { Yenilik, Guvenlik, Hiz, Iyilestirme, Duzeltme };

    struct ChangeItem
    {
        ChangeType type;
        QString title;
        QString description;
    };

    struct VersionBlock
    {
        QString version;
        QString date;
        QString headline;
        bool current = false;
        QList<ChangeItem> items;
    };

    static inline const QString kPreferenceKey = QStringLiteral("last_seen_changelog_version");

    /// Shows the notes when the stored preference does not name the current version,
    /// after storing it; failures go to the debug log and show nothing.
    static void checkAndShowOnce(QWidget *dashboard);
    /// Opens the notes over the window of `context`; returns at once.
    static GuncellemeDialog *show(QWidget *context);

    /// The notes, block by block, in display order.
    static QList<VersionBlock> versionBlocks();
    static QString badgeText(ChangeType type);

private:
    explicit GuncellemeDialog(QWidget *context);
    QWidget *buildHeader();
    QWidget *buildVersionCard(const VersionBlock &block);
    QWidget *buildItemRow(const ChangeItem &item, bool current);
    QWidget *buildBadge(ChangeType type);
    QWidget *buildFooter();
};

} // namespace veltora::dashboard
