/*
 * Fills a Firestore store with generated practice tests for benchmarking. fillPracticeTests builds
 * each test's ten multiple-choice questions through question() and queues one document per test
 * into a write batch. It commits each batch of up to kBatch documents and waits for it before
 * building the next.
 */
#include "bench/test_list/practice_test_seed.h"

#include "app/questions/practice_test.h"

#include <QCoroTask>

namespace veltora::bench {

namespace {

using firestore::Array;
using firestore::Map;

// Documents per write batch; 1,200 tests go out as batches of 500, 500 and 200.
constexpr int kBatch = 500;

Map question(int test, int number)
{
    Array options;
    for (int i = 0; i < 5; ++i)
        options.append(QStringLiteral("Seçenek %1 / soru %2").arg(i + 1).arg(number));
    // correctOptionIndex is number % 5, so it always falls within the five options; question 7
    // marks option index 2.
    return {{QStringLiteral("questionText"),
             QStringLiteral("Test %1, soru %2: aşağıdakilerden hangisi doğrudur?")
                 .arg(test)
                 .arg(number)},
            {QStringLiteral("solutionText"), QStringLiteral("Çözüm açıklaması %1").arg(number)},
            {QStringLiteral("type"), QStringLiteral("multiple_choice")},
            {QStringLiteral("options"), options},
            {QStringLiteral("correctOptionIndex"), number % 5}};
}

} // namespace

void fillPracticeTests(firestore::Firestore &db, int tests)
{
    // done advances only in the inner loop, so each outer pass starts the next batch; with tests
    // at zero or below no batch is made.
    for (int done = 0; done < tests;) {
        firestore::WriteBatch batch = db.batch();
        for (int i = 0; i < kBatch && done < tests; ++i, ++done) {
            Array questions;
            for (int q = 0; q < 10; ++q)
                questions.append(question(done, q));
            // createdAt grows by one second per test, so later tests are newer; every test has the
            // same ten question numbers, with its own index in the text.
            batch.set(db.collection(questions::PracticeTest::collection).doc(),
                      {{QStringLiteral("title"), QStringLiteral("Deneme Testi %1").arg(done)},
                       {QStringLiteral("examType"), QStringLiteral("yks_sayisal")},
                       {QStringLiteral("examTypes"), Array{QStringLiteral("yks_sayisal")}},
                       {QStringLiteral("subject"), QStringLiteral("fizik")},
                       {QStringLiteral("difficulty"), QStringLiteral("orta")},
                       {QStringLiteral("questions"), questions},
                       {QStringLiteral("questionCount"), 10},
                       {QStringLiteral("createdBy"), QStringLiteral("Ölçüm")},
                       {QStringLiteral("status"), QStringLiteral("pending_approval")},
                       {QStringLiteral("isApproved"), false},
                       {QStringLiteral("createdAt"), firestore::Timestamp{1700000000 + done, 0}}});
        }
        // Blocks until this batch is committed, so only one batch is in flight at a time.
        QCoro::waitFor(batch.commit());
    }
}

} // namespace veltora::bench
