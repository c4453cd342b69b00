#include "tools/seed/head_manager_seeder.h"

#include "platform/auth/embedded_account_admin.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "platform/mail/mail_outbox.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>

namespace veltora::seed {

namespace {

const QString kHeadManagerRole = QStringLiteral("yonetici");

} // namespace

QCoro::Task<auth::AuthUser> HeadManagerSeeder::createOrRepairAccount(
    auth::EmbeddedAccountAdmin &admin, std::optional<auth::AuthUser> found, QString email,
    QString password, QString displayName)
{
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

std::unique_ptr<firestore::EmbeddedBackend> HeadManagerSeeder::openStore(const QString &storePath,
                                                                         QTextStream *out,
                                                                         QTextStream *err)
{
    std::unique_ptr<firestore::EmbeddedBackend> backend;
    try {
        backend = std::make_unique<firestore::EmbeddedBackend>(storePath);
    } catch (const firestore::FirestoreException &e) {
        *err << "Yerel veri deposu açılamadı: " << e.text() << Qt::endl;
        return nullptr;
    }
    *out << "Yerel veri deposu: " << QDir::toNativeSeparators(storePath) << Qt::endl;
    return backend;
}

void HeadManagerSeeder::showPassword(const QString &password, const QString &outbox,
                                     QTextStream *out)
{
    *out << "  Şifre   : " << password << Qt::endl;
    *out << "Bu şifre yalnızca şimdi gösterilir ve hiçbir yerde açık olarak saklanmaz; "
            "güvenli bir yere not edin."
         << Qt::endl;
    *out << "Giriş doğrulama kodları e-posta yerine bu klasöre yazılır: " << outbox << Qt::endl;
}

QCoro::Task<int> HeadManagerSeeder::run(Options options, QTextStream *out, QTextStream *err)
{
    using namespace veltora::firestore;
    const QString storePath = EmbeddedBackend::defaultPath();
    const QString outbox = QDir::toNativeSeparators(mail::MailOutbox::folder());
    std::unique_ptr<EmbeddedBackend> backend = HeadManagerSeeder::openStore(storePath, out, err);
    if (!backend)
        co_return 1;
    Firestore db(std::move(backend));
    auth::EmbeddedAccountAdmin admin(storePath);

    try {
        auto existingTask = db.collection(QStringLiteral("users"))
                                .where(QStringLiteral("role"), QStringLiteral("=="),
                                       kHeadManagerRole)
                                .limit(1)
                                .get();
        const QuerySnapshot existing = co_await existingTask;
        if (!existing.empty()) {
            const DocumentSnapshot manager = existing.docs().first();
            *out << "Bir baş yönetici zaten var: "
                 << manager.get(QStringLiteral("email")).toString() << " (" << manager.id()
                 << "). Hiçbir şey değiştirilmedi." << Qt::endl;
            *out << "Giriş doğrulama kodları bu klasöre yazılır: " << outbox << Qt::endl;
            co_return 0;
        }

        const QString password = generatePassword();
        auto lookupTask = admin.lookupByEmail(options.email);
        const std::optional<auth::AuthUser> found = co_await lookupTask;
        auto accountTask = HeadManagerSeeder::createOrRepairAccount(admin, found, options.email,
                                                                    password, options.displayName);
        const auth::AuthUser account = co_await accountTask;

        const Map profile{
            {QStringLiteral("role"), kHeadManagerRole},
            {QStringLiteral("email"), account.email},
            {QStringLiteral("displayName"), options.displayName},
            {QStringLiteral("needs2faVerification"), true},
            {QStringLiteral("mustChangePassword"), false},
            {QStringLiteral("isFirstLogin"), false},
        };
        auto profileTask = db.doc(QStringLiteral("users/") + account.uid).set(profile, true);
        co_await profileTask;

        *out << (found ? "Mevcut hesap baş yönetici yapıldı ve yeni bir şifre aldı."
                       : "İlk baş yönetici hesabı oluşturuldu.")
             << Qt::endl;
        *out << "  E-posta : " << account.email << Qt::endl;
        *out << "  Ad      : " << options.displayName << Qt::endl;
        HeadManagerSeeder::showPassword(password, outbox, out);
        co_return 0;
    } catch (const FirestoreException &e) {
        *err << "Baş yönetici profili yazılamadı: " << e.text() << Qt::endl;
    } catch (const auth::AuthException &e) {
        *err << "Baş yönetici hesabı oluşturulamadı: " << e.code() << ": " << e.message()
             << Qt::endl;
    }
    co_return 1;
}

} // namespace veltora::seed
