#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veltora::dashboard {

/// One entry of the dashboard's module table. The title is the module's identity: the
/// key in a profile's `permissions`, the text other screens use to select it and the
/// header's page title.
struct PanelModule
{
    QString title;
    QString label; ///< short sidebar label
    QString icon;  ///< Material icon name (rounded style)

    /// The 22 modules in table order.
    static const QList<PanelModule> &all();
    static QStringList titles();
    /// The position of `title` in the table, or -1.
    static int indexOf(const QString &title);
    /// The sidebar label of a module for a role: the tasks module reads "Görev Takibi"
    /// for a head manager.
    static QString sidebarLabel(int index, const QString &role);
    /// The page title of a module for a role, with the same head-manager wording.
    static QString pageTitle(int index, const QString &role);
    /// The two titles reserved for head managers.
    static bool isReserved(const QString &title);

    static inline const QString kSummary = QStringLiteral("Genel Özet");
    static inline const QString kUsers = QStringLiteral("Kullanıcı Yönetimi");
    static inline const QString kAdmins = QStringLiteral("Admin Yönetimi");
    static inline const QString kFeatures = QStringLiteral("Özellik & Modül Kontrolü");
    static inline const QString kTasks = QStringLiteral("Görevlerim");
    static inline const QString kQuestions = QStringLiteral("Soru Bankası");
    static inline const QString kStaffChat = QStringLiteral("Yönetici Sohbeti");
    static inline const QString kGuide = QStringLiteral("Yönetici Kılavuzu");
    static inline const QString kPromoCodes = QStringLiteral("Promosyon Kodları");
    static inline const QString kTasksHeadManager = QStringLiteral("Görev Takibi");
    static inline const QString kStorefront = QStringLiteral("Kantin Yönetimi");
};

} // namespace veltora::dashboard
