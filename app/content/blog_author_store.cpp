/*
 * Reads and writes blog author data in two collections keyed by the same id: the author record in
 * kCollection and the author fields of the profile in kProfiles. create(), setTempPassword() and
 * remove() each touch the record first and the profile second, awaiting each write, so a failure
 * in the second step leaves the first one in place. Profile writes merge, so other profile fields
 * survive. setTempPassword() and setStatus() write the record with update, which in Firestore
 * fails on a missing document.
 */
#include "app/content/blog_author_store.h"

#include "app/services/backends.h"
#include "platform/firestore/firestore.h"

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
    return services::Backends::database()
        .collection(kCollection)
        .orderBy(QStringLiteral("createdAt"), true);
}

QCoro::Task<std::optional<QString>> BlogAuthorStore::profileIdByEmail(QString email)
{
    // With limit(1), if several profiles share the address, whichever one the query returns first
    // is used.
    const firestore::Query query = services::Backends::database()
                                       .collection(kProfiles)
                                       .where(QStringLiteral("email"), QStringLiteral("=="), email)
                                       .limit(1);
    auto read = query.get();
    const firestore::QuerySnapshot found = co_await read;
    if (found.empty())
        co_return std::nullopt;
    co_return found.docs().first().id();
}

QCoro::Task<QString> BlogAuthorStore::profileRole(QString uid)
{
    const firestore::DocumentReference ref = profileRef(uid);
    auto read = ref.get();
    const firestore::DocumentSnapshot profile = co_await read;
    co_return profile.get(QStringLiteral("role")).toString();
}

bool BlogAuthorStore::isStaffRole(const QString &role)
{
    // An exact, case-sensitive match; any other role, including an empty one, is not staff.
    return role == QLatin1String("admin") || role == QLatin1String("yonetici");
}

QCoro::Task<void> BlogAuthorStore::create(NewAuthor author)
{
    // A present temporary password marks a newly made account; it decides both the stored password
    // and the must-change flags.
    const bool newAccount = author.tempPassword.has_value();
    // articleCount starts at 0, and lastLogin (plus tempPassword for an existing account) is
    // written as a null value; the merge still overwrites these fields on a record that already
    // exists.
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
    const firestore::DocumentReference recordDoc = recordRef(author.uid);
    auto recordWrite = recordDoc.set(record, true);
    co_await recordWrite;

    Map profile{
        {QStringLiteral("uid"), author.uid},
        {QStringLiteral("email"), author.email},
        {QStringLiteral("displayName"), author.displayName},
        {QStringLiteral("role"), QStringLiteral("yazar")},
        {QStringLiteral("isBlogAuthor"), true},
    };
    // The flag is only added for a new account; with merge, an existing account's flag is left as
    // it was.
    if (newAccount)
        profile.insert(QStringLiteral("mustChangePassword"), true);
    const firestore::DocumentReference profileDoc = profileRef(author.uid);
    auto profileWrite = profileDoc.set(profile, true);
    co_await profileWrite;
}

QCoro::Task<void> BlogAuthorStore::setTempPassword(QString uid, QString password)
{
    const firestore::DocumentReference record = recordRef(uid);
    const Map fields{{QStringLiteral("tempPassword"), password},
                     {QStringLiteral("mustChangePassword"), true},
                     {QStringLiteral("lastUpdated"), FieldValue::serverTimestamp()}};
    // Named tasks: GCC 12 destroys temporaries of a co_await expression twice.
    auto recordWrite = record.update(fields);
    co_await recordWrite;
    const firestore::DocumentReference profile = profileRef(uid);
    // This uses set with merge rather than update, so the flag is written even when the profile
    // document is missing.
    const Map flag{{QStringLiteral("mustChangePassword"), true}};
    auto profileWrite = profile.set(flag, true);
    co_await profileWrite;
}

QCoro::Task<void> BlogAuthorStore::setStatus(QString uid, QString status)
{
    const firestore::DocumentReference record = recordRef(uid);
    const Map fields{{QStringLiteral("status"), status}};
    auto write = record.update(fields);
    co_await write;
}

QCoro::Task<void> BlogAuthorStore::remove(QString uid)
{
    const firestore::DocumentReference record = recordRef(uid);
    auto removal = record.remove();
    co_await removal;
    const firestore::DocumentReference profile = profileRef(uid);
    auto read = profile.get();
    const firestore::DocumentSnapshot current = co_await read;
    Map fields{{QStringLiteral("isBlogAuthor"), false}};
    // A staff profile keeps its role and only loses isBlogAuthor; any other role, including none
    // or a missing profile, becomes "user".
    if (!isStaffRole(current.get(QStringLiteral("role")).toString()))
        fields.insert(QStringLiteral("role"), QStringLiteral("user"));
    auto write = profile.set(fields, true);
    co_await write;
}

} // namespace veltora::content
