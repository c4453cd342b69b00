/*
 * Checks the requested module titles against the dashboard's module table, opens the seeding
 * target, and then writes a users/ profile with role admin and the granted permissions for an auth
 * account. Title checks run before any backend is opened, so a bad title exits with 1 and nothing
 * is touched. When the address already has both an auth user and a profile, nothing is changed and
 * the run answers 0. When there is an auth user but no profile, that user is handed to the
 * head-manager seeder's account step together with a freshly generated password. Store and auth
 * exceptions are reported on err and answer 1.
 */
#include "tools/seed/staff_account_seeder.h"

#include "app/dashboard/panel_module.h"
#include "platform/auth/auth_backend.h"
#include "platform/firestore/firestore.h"
#include "tools/seed/head_manager_seeder.h"
#include "tools/seed/seed_target.h"

namespace veltora::seed {

namespace {

// Used both for the profile's role field and for the summary line, so the two always agree.
const QString kStaffRole = QStringLiteral("admin");

} // namespace

QCoro::Task<int> StaffAccountSeeder::run(Options options, QTextStream *out, QTextStream *err)
{
    using namespace veltora::firestore;
    // Only the titles a staff member may hold; the head managers' own two are refused.
    Map permissions;
    // Only titles that are known modules and are not reserved pass. The first bad title ends the
    // run before the target is opened.
    for (const QString &title : std::as_const(options.permissions)) {
        if (dashboard::PanelModule::indexOf(title) < 0
            || dashboard::PanelModule::isReserved(title)) {
            *err << "Bilinmeyen ya da personele verilemeyen modül: " << title << Qt::endl;
            *err << "Verilebilen modüller:" << Qt::endl;
            // Uses the same reserved filter as the check above, so the hint lists only titles that
            // would be accepted.
            for (const QString &known : dashboard::PanelModule::titles()) {
                if (!dashboard::PanelModule::isReserved(known))
                    *err << "  " << known << Qt::endl;
            }
            co_return 1;
        }
        // Each granted title is stored as title → true, which is the shape of the profile's
        // permissions field.
        permissions.insert(title, true);
    }

    // A null target ends the run with 1 before any lookup is made.
    std::unique_ptr<SeedTarget> target = SeedTarget::open(out, err);
    if (!target)
        co_return 1;
    // The account-admin calls below need a privileged target. Without one the run stops before any
    // lookup or write.
    if (!target->isPrivileged()) {
        *err << "Bulut projesinde personel hesabı, hizmet hesabı anahtarı "
                "(firebase/serviceAccountKeyFile) ayarlıyken oluşturulur; panelde baş yönetici "
                "Adminler ekranından da davet edebilir."
             << Qt::endl;
        co_return 1;
    }
    Firestore &db = target->db();
    // This dereference is reached only after the privilege check above.
    auth::AccountAdmin &admin = *target->accountAdmin();

    try {
        // An auth user alone does not end the run. Only a user that also has a users/ profile
        // counts as already seeded.
        auto lookupTask = admin.lookupByEmail(options.email);
        const std::optional<auth::AuthUser> found = co_await lookupTask;
        if (found) {
            auto profileTask = db.doc(QStringLiteral("users/") + found->uid).get();
            const DocumentSnapshot profile = co_await profileTask;
            // Role, permissions and password are all left as they are, and the run still succeeds.
            if (profile.exists()) {
                *out << "Bu adresin hesabı zaten var: " << found->email << " ("
                     << profile.get(QStringLiteral("role")).toString()
                     << "). Hiçbir şey değiştirilmedi." << Qt::endl;
                *out << SeedTarget::mailNote() << Qt::endl;
                co_return 0;
            }
        }

        // The password is generated once, so the same value goes to the account call and to
        // showPassword at the end.
        const QString password = HeadManagerSeeder::generatePassword();
        // `found` is passed through, so an auth user that exists without a profile is handed over
        // instead of being dropped.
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
        // The profile is keyed by the uid the account call returned, so it is written only after
        // that call succeeds.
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
        // This is the only place the password is printed, and it is reached only after the profile
        // write has completed.
        HeadManagerSeeder::showPassword(password, out);
        co_return 0;
    } catch (const FirestoreException &e) {
        *err << "Personel profili yazılamadı: " << e.text() << Qt::endl;
    } catch (const auth::AuthException &e) {
        *err << "Personel hesabı oluşturulamadı: " << e.code() << ": " << e.message() << Qt::endl;
    }
    // Only the catch blocks lead here, because every success path has already returned.
    co_return 1;
}

} // namespace veltora::seed
