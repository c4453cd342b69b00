/*
 * Creates the first head manager on the configured backend in one of two ways. With account-admin
 * rights (the embedded store, or a cloud project with the key), run first checks for any profile
 * that has the head manager role, then creates or repairs the account for the address and writes
 * its profile. Without those rights, runWithSignUp uses public sign-up and writes the profile as
 * the new account. Both paths take the password from generatePassword and print it once through
 * showPassword; they answer 0 on success or when there is nothing to do, and 1 on failure.
 */
#include "tools/seed/head_manager_seeder.h"

#include "platform/auth/auth_backend.h"
#include "platform/firestore/firestore.h"
#include "tools/seed/seed_target.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace veltora::seed {

namespace {

// The role value used both by the existence query and by the written profile.
const QString kHeadManagerRole = QStringLiteral("yonetici");

firestore::Map headManagerProfile(const QString &email, const QString &displayName)
{
    return {
        {QStringLiteral("role"), kHeadManagerRole},
        {QStringLiteral("email"), email},
        {QStringLiteral("displayName"), displayName},
        {QStringLiteral("needs2faVerification"), true},
        {QStringLiteral("mustChangePassword"), false},
        {QStringLiteral("isFirstLogin"), false},
    };
}

void sayExisting(const firestore::DocumentSnapshot &manager, QTextStream *out)
{
    *out << "Bir baş yönetici zaten var: " << manager.get(QStringLiteral("email")).toString()
         << " (" << manager.id() << "). Hiçbir şey değiştirilmedi." << Qt::endl;
    *out << SeedTarget::mailNote() << Qt::endl;
}

/// A head manager's profile already in the database, if there is one.
QCoro::Task<std::optional<firestore::DocumentSnapshot>> existingHeadManager(firestore::Firestore &db)
{
    // At most one document is fetched; any profile with this role counts as an existing head
    // manager.
    auto query = db.collection(QStringLiteral("users"))
                     .where(QStringLiteral("role"), QStringLiteral("=="), kHeadManagerRole)
                     .limit(1)
                     .get();
    const firestore::QuerySnapshot found = co_await query;
    if (found.empty())
        co_return std::nullopt;
    co_return found.docs().first();
}

} // namespace

QCoro::Task<auth::AuthUser> HeadManagerSeeder::createOrRepairAccount(
    auth::AccountAdmin &admin, std::optional<auth::AuthUser> found, QString email, QString password,
    QString displayName)
{
    // A new account takes the email as given. A repaired one keeps the found account's email and
    // uid, and only the name is replaced in the copy returned.
    if (!found) {
        auto createTask = admin.createUser(email, password, displayName);
        co_return co_await createTask;
    }
    auto updateTask = admin.updateUser(found->uid, password, displayName);
    co_await updateTask;
    auth::AuthUser account = *found;
    account.displayName = displayName;
    co_return account;
}

QString HeadManagerSeeder::generatePassword()
{
    static const QString classes[] = {
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ"),
        QStringLiteral("abcdefghijkmnopqrstuvwxyz"),
        QStringLiteral("23456789"),
        QStringLiteral("!@#$%&*-_+=?"),
    };
    QString alphabet;
    for (const QString &c : classes)
        alphabet += c;
    auto *random = QRandomGenerator::system();
    // A draw that misses any class is thrown away whole. A draw lacks a digit with chance
    // (61/69)^20, about 8.5%, and lacks a sign about 2% of the time, so the loop usually ends
    // after one or two passes.
    for (;;) {
        QString password;
        for (int i = 0; i < 20; ++i)
            password += alphabet.at(random->bounded(int(alphabet.size())));
        bool everyClass = true;
        for (const QString &c : classes) {
            everyClass = everyClass
                         && std::any_of(password.cbegin(), password.cend(),
                                        [&c](QChar ch) { return c.contains(ch); });
        }
        if (everyClass)
            return password;
    }
}

void HeadManagerSeeder::showPassword(const QString &password, QTextStream *out)
{
    *out << "  Şifre   : " << password << Qt::endl;
    *out << "Bu şifre yalnızca şimdi gösterilir ve hiçbir yerde açık olarak saklanmaz; "
            "güvenli bir yere not edin."
         << Qt::endl;
    *out << SeedTarget::mailNote() << Qt::endl;
}

QCoro::Task<int> HeadManagerSeeder::run(Options options, QTextStream *out, QTextStream *err)
{
    using namespace veltora::firestore;
    std::unique_ptr<SeedTarget> target = SeedTarget::open(out, err);
    if (!target)
        co_return 1;
    if (!target->isPrivileged()) {
        auto signUpTask = runWithSignUp(*target, options, out, err);
        co_return co_await signUpTask;
    }
    Firestore &db = target->db();
    auth::AccountAdmin &admin = *target->accountAdmin();

    try {
        // Checked first, so a second run changes no account and no password.
        auto existingTask = existingHeadManager(db);
        const std::optional<firestore::DocumentSnapshot> existing = co_await existingTask;
        if (existing) {
            sayExisting(*existing, out);
            co_return 0;
        }

        const QString password = generatePassword();
        auto lookupTask = admin.lookupByEmail(options.email);
        // Looking up the address first means a rerun after a failed profile write repairs that
        // account instead of creating a new one.
        const std::optional<auth::AuthUser> found = co_await lookupTask;
        auto accountTask = HeadManagerSeeder::createOrRepairAccount(admin, found, options.email,
                                                                    password, options.displayName);
        const auth::AuthUser account = co_await accountTask;

        // The profile carries the email the backend reports for the account, not options.email.
        auto profileTask = db.doc(QStringLiteral("users/") + account.uid)
                               .set(headManagerProfile(account.email, options.displayName), true);
        co_await profileTask;

        *out << (found ? "Mevcut hesap baş yönetici yapıldı ve yeni bir şifre aldı."
                       : "İlk baş yönetici hesabı oluşturuldu.")
             << Qt::endl;
        *out << "  E-posta : " << account.email << Qt::endl;
        *out << "  Ad      : " << options.displayName << Qt::endl;
        HeadManagerSeeder::showPassword(password, out);
        co_return 0;
    } catch (const FirestoreException &e) {
        *err << "Baş yönetici profili yazılamadı: " << e.text() << Qt::endl;
    } catch (const auth::AuthException &e) {
        *err << "Baş yönetici hesabı oluşturulamadı: " << e.code() << ": " << e.message()
             << Qt::endl;
    }
    co_return 1;
}

QCoro::Task<int> HeadManagerSeeder::runWithSignUp(SeedTarget &target, Options options,
                                                  QTextStream *out, QTextStream *err)
{
    using namespace veltora::firestore;
    // This is non-null here: a target without admin rights can only be a cloud one, and openCloud
    // always sets the account service.
    auth::AuthBackend &accounts = *target.accounts();
    const QString password = generatePassword();
    try {
        // The address's account is the mark of an earlier run: without the service account
        // nobody but its owner can read or change it.
        auto signUpTask = accounts.signUp(options.email, password);
        co_await signUpTask;
    } catch (const auth::AuthException &e) {
        // An address already in use is reported as nothing to do, with exit code 0; any other
        // sign-up error ends the run with 1.
        if (e.code() == QLatin1String("email-already-in-use")) {
            *out << "Bu adresin hesabı bulut projesinde zaten var: " << options.email
                 << ". Hiçbir şey değiştirilmedi." << Qt::endl;
            *out << SeedTarget::mailNote() << Qt::endl;
            co_return 0;
        }
        *err << "Baş yönetici hesabı oluşturulamadı: " << e.code() << ": " << e.message()
             << Qt::endl;
        co_return 1;
    }

    try {
        // The profile is written as the new account itself.
        auto signInTask = accounts.signInWithEmailAndPassword(options.email, password);
        const auth::AuthUser account = co_await signInTask;
        auto nameTask = accounts.updateDisplayName(options.displayName);
        co_await nameTask;
        Firestore &db = target.db();
        // The check comes only after sign-up because it needs that token; if a head manager
        // already exists, the new account is left without a profile.
        auto existingTask = existingHeadManager(db);
        const std::optional<firestore::DocumentSnapshot> existing = co_await existingTask;
        if (existing) {
            sayExisting(*existing, out);
            *out << "Yeni hesap " << account.email
                 << " profilsiz kaldı; panele giremez. Baş yönetici onu Adminler "
                    "ekranından personel yapabilir."
                 << Qt::endl;
            co_return 0;
        }
        auto profileTask = db.doc(QStringLiteral("users/") + account.uid)
                               .set(headManagerProfile(account.email, options.displayName), true);
        co_await profileTask;
        *out << "İlk baş yönetici hesabı oluşturuldu." << Qt::endl;
        *out << "  E-posta : " << account.email << Qt::endl;
        *out << "  Ad      : " << options.displayName << Qt::endl;
        HeadManagerSeeder::showPassword(password, out);
        co_return 0;
    } catch (const FirestoreException &e) {
        *err << "Baş yönetici profili yazılamadı: " << e.text() << Qt::endl;
        *err << "Hesap oluşturuldu ama profili yok; bulut projesinin güvenlik kuralları "
                "profili yazmaya izin vermiyorsa hizmet hesabı anahtarını "
                "(firebase/serviceAccountKeyFile) ayarlayıp yeniden çalıştırın."
             << Qt::endl;
    } catch (const auth::AuthException &e) {
        *err << "Baş yönetici hesabına girilemedi: " << e.code() << ": " << e.message() << Qt::endl;
    }
    co_return 1;
}

} // namespace veltora::seed
