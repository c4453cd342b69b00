// A second program on one store: signs in as a head manager and, for each line "go" on
// its input, tries to demote the other head manager, then prints one line:
// "demoted", "refused" or "error <text>". Prints "ready" once signed in.
//   demotion_racer <store file> <e-mail> <password> <other account id>
#include "app/staff/accounts/staff_store.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_auth_backend.h"
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <cstdio>
#include <iostream>
#include <string>

using namespace veltora;

namespace {

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QCoro::Task<QString> demote(QString uid)
{
    try {
        QCoro::Task<std::optional<QString>> demoting = staff::StaffStore::demote(uid);
        const std::optional<QString> refusal = co_await demoting;
        co_return refusal ? QStringLiteral("refused") : QStringLiteral("demoted");
    } catch (const std::exception &e) {
        co_return QStringLiteral("error ") + QString::fromUtf8(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        say(QStringLiteral("usage: demotion_racer <store> <email> <password> <other uid>"));
        return 2;
    }
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(args.at(1)));
    firestore::Firestore::setInstance(&db);
    auth::Auth accounts(std::make_unique<auth::EmbeddedAuthBackend>(args.at(1)));
    auth::Auth::setInstance(&accounts);
    QCoro::waitFor(accounts.signInWithEmailAndPassword(args.at(2), args.at(3)));
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line) && line == "go")
        say(QCoro::waitFor(demote(args.at(4))));
    auth::Auth::setInstance(nullptr);
    firestore::Firestore::setInstance(nullptr);
    return 0;
}
