#include "tools/seed/staff_account_seeder.h"

#include "app/dashboard/panel_module.h"
#include "platform/auth/embedded_account_admin.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_outbox.h"
#include "tools/seed/head_manager_seeder.h"

#include <QDir>

namespace veltora::seed {

namespace {

const QString kStaffRole = QStringLiteral("admin");

} // namespace

QCoro::Task<int> StaffAccountSeeder::run(Options options, QTextStream *out, QTextStream *err)
{
    using namespace veltora::firestore;
    // Only the titles a staff member may hold; the head managers' own two are refused.
    Map permissions;
    for (const QString &title : std::as_const(options.permissions)) {
        if (dashboard::PanelModule::indexOf(title) < 0
            || dashboard::PanelModule::isReserved(title)) {
            *err << "Bilinmeyen ya da personele verilemeyen modül: " << title << Qt::endl;
            *err << "Verilebilen modüller:" << Qt::endl;
            for (const QString &known : dashboard::PanelModule::titles()) {
                if (!dashboard::PanelModule::isReserved(known))
                    *err << "  " << known << Qt::endl;
            }
            co_return 1;
        }
        permissions.insert(title, true);
    }

    const QString storePath = EmbeddedBackend::defaultPath();
    const QString outbox = QDir::toNativeSeparators(mail::MailOutbox::folder());
    std::unique_ptr<EmbeddedBackend> backend = HeadManagerSeeder::openStore(storePath, out, err);
    if (!backend)
        co_return 1;
    Firestore db(std::move(backend));
    auth::EmbeddedAccountAdmin admin(storePath);

    try {
        auto lookupTask = admin.lookupByEmail(options.email);
        const std::optional<auth::AuthUser> found = co_await lookupTask;
        if (found) {
            auto profileTask = db.doc(QStringLiteral("users/") + found->uid).get();
            const DocumentSnapshot profile = co_await profileTask;
            if (profile.exists()) {
                *out << "Bu adresin hesabı zaten var: " << found->email << " ("
                     << profile.get(QStringLiteral("role")).toString()
                     << "). Hiçbir şey değiştirilmedi." << Qt::endl;
                *out << "Giriş doğrulama kodları bu klasöre yazılır: " << outbox << Qt::endl;
                co_return 0;
            }
        }

        const QString password = HeadManagerSeeder::generatePassword();
        auto accountTask = HeadManagerSeeder::createOrRepairAccount(admin, found, options.email,
                                                                    password, options.displayName);
        const auth::AuthUser account = co_await accountTask;

        const Map profile{
            {QStringLiteral("role"), kStaffRole},
            {QStringLiteral("email"), account.email},
            {QStringLiteral("displayName"), options.displayName},
            {QStringLiteral("permissions"), permissions},
            {QStringLiteral("needs2faVerification"), true},
            {QStringLiteral("mustChangePassword"), false},
            {QStringLiteral("isFirstLogin"), false},
        };
        auto profileTask = db.doc(QStringLiteral("users/") + account.uid).set(profile, true);
        co_await profileTask;

        *out << "Personel hesabı oluşturuldu." << Qt::endl;
        *out << "  E-posta : " << account.email << Qt::endl;
        *out << "  Ad      : " << options.displayName << Qt::endl;
        *out << "  Rol     : " << kStaffRole << Qt::endl;
        *out << "  Modüller: "
             << (permissions.isEmpty() ? QStringLiteral("(yok)")
                                       : QStringList(permissions.keys()).join(QStringLiteral(", ")))
             << Qt::endl;
        HeadManagerSeeder::showPassword(password, outbox, out);
        co_return 0;
    } catch (const FirestoreException &e) {
        *err << "Personel profili yazılamadı: " << e.text() << Qt::endl;
    } catch (const auth::AuthException &e) {
        *err << "Personel hesabı oluşturulamadı: " << e.code() << ": " << e.message() << Qt::endl;
    }
    co_return 1;
}

} // namespace veltora::seed
