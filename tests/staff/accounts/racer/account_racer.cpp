// A second program on one store: signs in as a staff member and, for each line on its input,
// runs one change of an account through the classes the screens call, then prints one line:
//   demote <uid>                   -> "demoted", "refused <text>" or "error <text>"
//   invite <e-mail> <role>         -> "done <password>", "refused <text>" or "error <text>"
//   reset <e-mail> <role>          -> the same, for a staff card's password reset
//   blog-reset <uid> <password>    -> the same, for a blog author's temporary password
// Prints "ready" once signed in; ends at the end of its input.
//   account_racer <store file> <e-mail> <password>
#include "app/content/blog/blog_author_accounts.h"
#include "app/services/account_guard.h"
#include "app/services/admin_auth_service.h"
#include "app/staff/accounts/staff_invitation.h"
#include "app/staff/accounts/staff_store.h"
#include "platform/auth/auth.h"
#include "platform/auth/embedded_account_admin.h"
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

QCoro::Task<QString> change(QStringList words)
{
    const QString verb = words.value(0);
    try {
        if (verb == QLatin1String("demote")) {
            QCoro::Task<std::optional<QString>> demoting = staff::StaffStore::demote(words.value(1));
            const std::optional<QString> refusal = co_await demoting;
            co_return refusal ? QStringLiteral("refused ") + *refusal : QStringLiteral("demoted");
        }
        if (verb == QLatin1String("invite")) {
            staff::StaffInvitation::Form form;
            form.name = QStringLiteral("Yarışçı");
            form.email = words.value(1);
            form.role = words.value(2);
            QCoro::Task<staff::StaffCredentials> inviting = staff::StaffInvitation::invite(form);
            const staff::StaffCredentials credentials = co_await inviting;
            co_return QStringLiteral("done ") + credentials.password;
        }
        if (verb == QLatin1String("reset")) {
            QCoro::Task<staff::StaffCredentials> resetting
                = staff::StaffInvitation::resetPassword(QStringLiteral("Yarışçı"), words.value(1),
                                                        words.value(2));
            const staff::StaffCredentials credentials = co_await resetting;
            co_return QStringLiteral("done ") + credentials.password;
        }
        if (verb == QLatin1String("blog-reset")) {
            QCoro::Task<void> resetting
                = content::BlogAuthorAccounts::resetTempPassword(words.value(1), words.value(2));
            co_await resetting;
            co_return QStringLiteral("done ") + words.value(2);
        }
        co_return QStringLiteral("error unknown change ") + verb;
    } catch (const services::AccountGuard::Refusal &refusal) {
        co_return QStringLiteral("refused ") + refusal.text();
    } catch (const std::exception &e) {
        co_return QStringLiteral("error ") + QString::fromUtf8(e.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        say(QStringLiteral("usage: account_racer <store> <email> <password>"));
        return 2;
    }
    firestore::Firestore db(std::make_unique<firestore::EmbeddedBackend>(args.at(1)));
    firestore::Firestore::setInstance(&db);
    auth::Auth accounts(std::make_unique<auth::EmbeddedAuthBackend>(args.at(1)));
    auth::Auth::setInstance(&accounts);
    auth::EmbeddedAccountAdmin admin(args.at(1));
    services::AdminAuthService::setAccountAdmin(&admin);
    QCoro::waitFor(accounts.signInWithEmailAndPassword(args.at(2), args.at(3)));
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line) && !line.empty())
        say(QCoro::waitFor(change(QString::fromStdString(line).split(QLatin1Char(' ')))));
    services::AdminAuthService::setAccountAdmin(nullptr);
    auth::Auth::setInstance(nullptr);
    firestore::Firestore::setInstance(nullptr);
    return 0;
}
