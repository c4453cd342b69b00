/*
 * Command-line entry of the seed tool. It parses the options, checks how they are combined and
 * fills in a default address and name. It then hands off to exactly one of three seeders, whose
 * answer becomes the exit code; the coroutine seeders are driven to the end with QCoro::waitFor.
 */
#include "platform/settings/app_identity.h"
#include "tools/seed/demo_seeder.h"
#include "tools/seed/head_manager_seeder.h"
#include "tools/seed/staff_account_seeder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    // The event loop that QCoro::waitFor spins below belongs to this application object.
    QCoreApplication app(argc, argv);
    // The panel's own folders, not ones named after this program.
    QCoreApplication::setOrganizationName(QString::fromLatin1(veltora::settings::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(veltora::settings::kProductName));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Ayarların gösterdiği veri deposunun (yerel depo ya da bulut projesi) ilk baş "
        "yöneticisini oluşturur; şifresini bir kez gösterir. --admin ile bunun yerine seçilen "
        "modüllere yetkili bir personel hesabı (rol admin) oluşturur; --demo ile her modülü "
        "dolduran örnek verileri, var olan belgelere dokunmadan yazar."));
    parser.addHelpOption();
    const QCommandLineOption staff(QStringLiteral("admin"),
                                   QStringLiteral("Baş yönetici yerine personel hesabı "
                                                  "(rol admin) oluşturur."));
    const QCommandLineOption email(QStringLiteral("email"),
                                   QStringLiteral("Hesabın e-posta adresi (varsayılan "
                                                  "yonetici@veltora.local, --admin ile "
                                                  "personel@veltora.local)."),
                                   QStringLiteral("adres"));
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("Görünen ad (varsayılan Yönetici, --admin ile "
                                                 "Personel)."),
                                  QStringLiteral("ad"));
    const QCommandLineOption permission(QStringLiteral("permission"),
                                        QStringLiteral("--admin ile: yetki verilen modülün "
                                                       "başlığı (ör. \"Soru Bankası\"); "
                                                       "tekrarlanabilir."),
                                        QStringLiteral("modül"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Örnek üyeler, istekler, sohbet, blog, desteler, "
                                                 "anketler ve diğer modüllerin örnek verilerini "
                                                 "yazar; var olan belgeler olduğu gibi kalır."));
    parser.addOptions({staff, email, name, permission, demo});
    // For --help, and for an unknown or malformed option, process prints the help or the error and
    // exits the program.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const bool forStaff = parser.isSet(staff);
    // --demo takes no other option, so any of the four others ends the run with exit code 1.
    if (parser.isSet(demo)) {
        if (forStaff || parser.isSet(email) || parser.isSet(name) || parser.isSet(permission)) {
            err << "--demo başka bir seçenekle birlikte kullanılmaz." << Qt::endl;
            return 1;
        }
        return veltora::seed::DemoSeeder::run(&out, &err);
    }
    // Permissions mean something only to the staff seeder.
    if (!forStaff && parser.isSet(permission)) {
        err << "--permission yalnızca --admin ile kullanılır." << Qt::endl;
        return 1;
    }
    // The default address depends on --admin; an address that is given is only trimmed.
    QString address = parser.value(email).trimmed();
    if (!parser.isSet(email))
        address = forStaff ? QStringLiteral("personel@veltora.local")
                           : QStringLiteral("yonetici@veltora.local");
    QString displayName = parser.value(name).trimmed();
    // A name that is missing or made only of spaces falls back to the default for that kind of
    // account.
    if (displayName.isEmpty())
        displayName = forStaff ? QStringLiteral("Personel") : QStringLiteral("Yönetici");

    if (forStaff) {
        veltora::seed::StaffAccountSeeder::Options options;
        options.email = address;
        options.displayName = displayName;
        // Each repetition of --permission adds one trimmed module title, in the order given.
        for (const QString &title : parser.values(permission))
            options.permissions.append(title.trimmed());
        // waitFor runs the event loop until the task finishes, then gives its int as the exit
        // code.
        return QCoro::waitFor(veltora::seed::StaffAccountSeeder::run(options, &out, &err));
    }
    veltora::seed::HeadManagerSeeder::Options options;
    options.email = address;
    options.displayName = displayName;
    return QCoro::waitFor(veltora::seed::HeadManagerSeeder::run(options, &out, &err));
}
