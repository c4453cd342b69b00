// The embedded store's own errors speak Turkish: what a refused write says, as staff read it.
#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"
#include "tests/firestore/await_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace veltora::firestore {
namespace {

using conformance::awaitTask;

TEST(EmbeddedMessages, RefusedWritesAndPathsSayWhyInTurkish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("store.db"))));
    const QString longId(1501, QLatin1Char('x'));
    const QString lone = QStringLiteral("a") + QChar(0xD800);

    struct Case
    {
        const char *name;
        std::function<void()> run;
        QString code;
        QString message;
    };
    const Case cases[] = {
        {"lone surrogate",
         [&] {
             awaitTask(db.doc(QStringLiteral("c/d")).set({{QStringLiteral("value"), lone}}));
         },
         QStringLiteral("invalid-argument"),
         QStringLiteral("\"value\" alanı: metinde bozuk bir karakter (eşi olmayan UTF-16 vekil "
                        "karakteri) var.")},
        {"id too long", [&] { db.doc(QStringLiteral("c/") + longId); },
         QStringLiteral("invalid-argument"),
         QStringLiteral("Geçersiz yol \"c/%1...\": bir kimlik en fazla 1500 bayt olabilir.")
             .arg(QString(78, QLatin1Char('x')))},
        {"update of a missing document",
         [&] {
             awaitTask(db.doc(QStringLiteral("c/yok")).update({{QStringLiteral("a"), 1}}));
         },
         QStringLiteral("not-found"), QStringLiteral("Güncellenecek belge yok: c/yok")},
        {"document over the limit",
         [&] {
             awaitTask(db.doc(QStringLiteral("c/big"))
                           .set({{QStringLiteral("text"), QString(1100000, QLatin1Char('a'))}}));
         },
         QStringLiteral("invalid-argument"), QString()},
        {"empty path", [&] { db.doc(QString()); }, QStringLiteral("invalid-argument"),
         QStringLiteral("Yol boş olamaz.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.run();
            ADD_FAILURE() << "not refused";
        } catch (const FirestoreException &e) {
            EXPECT_EQ(e.code(), c.code);
            if (!c.message.isEmpty()) {
                EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
            } else {
                EXPECT_TRUE(e.message().startsWith(QStringLiteral("\"c/big\" belgesi ")))
                    << e.message().toStdString();
                EXPECT_TRUE(e.message().endsWith(QStringLiteral("; sınır 1048576 bayt (1 MiB).")))
                    << e.message().toStdString();
            }
        }
    }
}

// A transaction's check of what it read is not one of its writes: 500 writes after a read
// commit, 501 are refused with the number of writes.
TEST(EmbeddedMessages, ATransactionCountsOnlyItsWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Firestore db(std::make_unique<EmbeddedBackend>(dir.filePath(QStringLiteral("store.db"))));
    const DocumentReference read = db.doc(QStringLiteral("c/read"));
    awaitTask(read.set({{QStringLiteral("n"), 1}}));
    const Map data{{QStringLiteral("n"), 2}};
    const auto transaction = [&](int writes) {
        return db.runTransaction([&, writes](Transaction &t) -> QCoro::Task<void> {
            co_await t.get(read);
            for (int i = 0; i < writes; ++i)
                t.set(db.doc(QStringLiteral("w%1/d").arg(writes) + QString::number(i)), data);
        });
    };
    EXPECT_NO_THROW(awaitTask(transaction(500)));
    try {
        awaitTask(transaction(501));
        ADD_FAILURE() << "not refused";
    } catch (const FirestoreException &e) {
        EXPECT_EQ(e.code(), QStringLiteral("invalid-argument"));
        EXPECT_EQ(e.message().toStdString(), "Bir kayıt en fazla 500 yazma tutar; bunda 501 var.");
    }
}

} // namespace
} // namespace veltora::firestore
