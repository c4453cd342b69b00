/*
 * Prepares the members tests on the embedded store. It sets up a signed-in head manager and an
 * admin account with matching profiles under "users/", and installs a FaultyBackend as the store
 * so queries can be made to fail. It also provides blocking helpers that read and write documents
 * through the default database.
 */
#include "tests/members/member_store_fixture.h"
#include "tests/stubs/wait_for.h"

#include <QCoroTask>
#include <QTest>

namespace veltora::test {

using firestore::Map;

void MemberStoreFixture::SetUp()
{
    EmbeddedStoreTest::SetUp();
    if (HasFatalFailure())
        return;
    // The accounts live in the same temporary directory as the store, and the signed-in head
    // manager's uid becomes `boss`.
    signedIn = std::make_unique<SignedInStaff>(dir.filePath(QStringLiteral("store.db")),
                                               QStringLiteral("busra@veltora.test"),
                                               QStringLiteral("yonetici"));
    boss = signedIn->uid();
    staff = signedIn->addAccount(QStringLiteral("selin@veltora.test"), QStringLiteral("admin"));
    set(QStringLiteral("users/") + boss,
        {{QStringLiteral("role"), QStringLiteral("yonetici")},
         {QStringLiteral("displayName"), QStringLiteral("Büşra Yönetici")}});
    set(QStringLiteral("users/") + staff,
        {{QStringLiteral("role"), QStringLiteral("admin")},
         {QStringLiteral("displayName"), QStringLiteral("Selin Admin")}});
}

void MemberStoreFixture::TearDown()
{
    // The window and the accounts are released before the base class tears down the store.
    window.reset();
    signedIn.reset();
    EmbeddedStoreTest::TearDown();
}

std::unique_ptr<firestore::FirestoreBackend> MemberStoreFixture::makeBackend(const QString &path)
{
    auto faulty = std::make_unique<FaultyBackend>(path);
    // Only a raw pointer stays here, while ownership goes to the caller with the returned
    // unique_ptr.
    backend = faulty.get();
    return faulty;
}

firestore::DocumentSnapshot MemberStoreFixture::get(const QString &path) const
{
    return QCoro::waitFor(db->doc(path).get());
}

void MemberStoreFixture::set(const QString &path, const Map &fields) const
{
    QCoro::waitFor(db->doc(path).set(fields));
}

void MemberStoreFixture::setMany(const QList<QPair<QString, Map>> &docs) const
{
    // Commits at most 500 writes at a time. For example, 1200 documents make three commits of 500,
    // 500 and 200, and an empty list makes none.
    for (qsizetype start = 0; start < docs.size(); start += 500) {
        firestore::WriteBatch batch = db->batch();
        for (qsizetype i = start; i < qMin(start + 500, docs.size()); ++i)
            batch.set(db->doc(docs[i].first), docs[i].second);
        QCoro::waitFor(batch.commit());
    }
}

bool MemberStoreFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // Defers to the shared polling helper with the same condition and timeout.
    return veltora::test::waitFor(condition, timeoutMs);
}

} // namespace veltora::test
