/*
 * Handles the database side of blog authors. Each author has a record in blog_authors and author
 * fields in the profile in users, both keyed by the account id. create(), setTempPassword() and
 * remove() go through AccountGuard, so the role check and both writes happen in one transaction,
 * and a refusal text comes back instead of a write. setStatus() writes the record directly. The
 * anonymous helpers build both document references from the backend database on each call.
 */
#include "app/content/blog/blog_author_store.h"

#include "app/services/account_guard.h"
#include "app/services/backends.h"
#include "app/session/user_role.h"
#include "platform/firestore/firestore.h"
#include "platform/firestore/transaction.h"

namespace veltora::content {

using firestore::FieldValue;
using firestore::Map;
using firestore::Value;

namespace {

firestore::DocumentReference recordRef(const QString &uid)
{
    return services::Backends::database().collection(BlogAuthorStore::kCollection).doc(uid);
}

firestore::DocumentReference profileRef(const QString &uid)
{
    return services::Backends::database().collection(BlogAuthorStore::kProfiles).doc(uid);
}

} // namespace

firestore::Query BlogAuthorStore::authors()
{
    // The true flag gives the newest-first order by createdAt; records without that field do not
    // appear in the query.
    return services::Backends::database()
        .collection(kCollection)
        .orderBy(QStringLiteral("createdAt"), true);
}

QCoro::Task<std::optional<QString>> BlogAuthorStore::create(NewAuthor author)
{
    // A missing tempPassword marks an account that existed before; create() in BlogAuthorAccounts
    // passes one only for a fresh sign-up.
    const bool newAccount = author.tempPassword.has_value();
    const Map record{
        {QStringLiteral("uid"), author.uid},
        {QStringLiteral("email"), author.email},
        {QStringLiteral("displayName"), author.displayName},
        {QStringLiteral("title"), author.title},
        {QStringLiteral("role"), QStringLiteral("yazar")},
        {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("tempPassword"), newAccount ? Value(*author.tempPassword) : Value()},
        {QStringLiteral("mustChangePassword"), newAccount},
        {QStringLiteral("createdAt"), FieldValue::serverTimestamp()},
        {QStringLiteral("articleCount"), 0},
        {QStringLiteral("lastLogin"), Value()},
    };
    // The profile only gains author fields, merged into the users document. mustChangePassword is
    // added only for a new account, so an existing user's flag is left as it was.
    Map profile{
        {QStringLiteral("uid"), author.uid},
        {QStringLiteral("email"), author.email},
        {QStringLiteral("displayName"), author.displayName},
        {QStringLiteral("role"), QStringLiteral("yazar")},
        {QStringLiteral("isBlogAuthor"), true},
    };
    if (newAccount)
        profile.insert(QStringLiteral("mustChangePassword"), true);
    const firestore::DocumentReference recordDoc = recordRef(author.uid);
    const firestore::DocumentReference profileDoc = profileRef(author.uid);
    // The guard's BlogAuthor check runs first. The body only queues two merged sets, which the
    // transaction commits together or not at all.
    auto writing
        = services::AccountGuard::run({services::AccountGuard::Change::BlogAuthor, author.uid, {}},
                                      [&](firestore::Transaction &tx,
                                          const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
                                          tx.set(recordDoc, record, true);
                                          tx.set(profileDoc, profile, true);
                                          co_return;
                                      });
    // A present value is the guard's refusal text; in that case neither document was written.
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

QCoro::Task<std::optional<QString>> BlogAuthorStore::setTempPassword(
    QString uid, QString password, services::AccountGuard::Outside setPassword)
{
    const firestore::DocumentReference record = recordRef(uid);
    const firestore::DocumentReference profile = profileRef(uid);
    // The record gets the new password, the change flag and a server time, while the profile gets
    // only the flag.
    const Map fields{{QStringLiteral("tempPassword"), password},
                     {QStringLiteral("mustChangePassword"), true},
                     {QStringLiteral("lastUpdated"), FieldValue::serverTimestamp()}};
    const Map flag{{QStringLiteral("mustChangePassword"), true}};
    // Named tasks: GCC 12 destroys temporaries of a co_await expression twice.
    auto writing = services::AccountGuard::runHeld(
        {services::AccountGuard::Change::BlogPassword, uid, {}}, setPassword,
        [&](firestore::Transaction &tx, const firestore::DocumentSnapshot &) -> QCoro::Task<void> {
            // update(), not set(), requires the record to exist already; the guard accepts only an
            // author who has this record.
            tx.update(record, fields);
            tx.set(profile, flag, true);
            co_return;
        });
    const std::optional<QString> refusal = co_await writing;
    co_return refusal;
}

QCoro::Task<void> BlogAuthorStore::setStatus(QString uid, QString status)
{
    const firestore::DocumentReference record = recordRef(uid);
    const Map fields{{QStringLiteral("status"), status}};
    // This is a plain update outside any transaction. It fails when the record is gone, and the
    // profile is not touched.
    auto write = record.update(fields);
    co_await write;
}

QCoro::Task<void> BlogAuthorStore::remove(QString uid)
{
    const firestore::DocumentReference record = recordRef(uid);
    const firestore::DocumentReference profile = profileRef(uid);
    // The role is read and written in one transaction: an account made staff meanwhile
    // keeps its role.
    auto removing = services::AccountGuard::enforce(
        {services::AccountGuard::Change::BlogAuthorRemoval, uid, {}},
        [&](firestore::Transaction &tx,
            const firestore::DocumentSnapshot &current) -> QCoro::Task<void> {
            // isBlogAuthor is always cleared. The role read by the guard falls back to 'user' only
            // when that role cannot use the panel, so a staff role stays as it is.
            Map fields{{QStringLiteral("isBlogAuthor"), false}};
            if (!session::UserRole::mayUsePanel(current.get(QStringLiteral("role")).toString()))
                fields.insert(QStringLiteral("role"), QStringLiteral("user"));
            tx.remove(record);
            tx.set(profile, fields, true);
            co_return;
        });
    co_await removing;
}

} // namespace veltora::content
