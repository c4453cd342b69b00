#include "app_identity.h"
#include "head_manager_seeder.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The panel's own folders, not ones named after this program.
    QCoreApplication::setOrganizationName(QString::fromLatin1(veltora::kCompanyName));
    QCoreApplication::setApplicationName(QString::fromLatin1(veltora::kProductName));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Yerel veri deposunun ilk baş yöneticisini oluşturur; şifresini bir kez gösterir."));
    parser.addHelpOption();
    const QCommandLineOption email(QStringLiteral("email"),
                                   QStringLiteral("Hesabın e-posta adresi."),
                                   QStringLiteral("adres"),
                                   QStringLiteral("yonetici@veltora.local"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Görünen ad."),
                                  QStringLiteral("ad"), QStringLiteral("Yönetici"));
    parser.addOptions({email, name});
    parser.process(app);

    veltora::seed::HeadManagerSeeder::Options options;
    options.email = parser.value(email).trimmed();
    options.displayName = parser.value(name).trimmed();
    if (options.displayName.isEmpty())
        options.displayName = QStringLiteral("Yönetici");

    QTextStream out(stdout);
    QTextStream err(stderr);
    return QCoro::waitFor(veltora::seed::HeadManagerSeeder::run(options, &out, &err));
}
