#pragma once

#include "platform/firestore/firestore.h"
#include "platform/firestore/value.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veltora::test {

/// A fresh embedded store in a temporary file, with the helpers the live list tests share:
/// awaited writes, a fresh query's answer, and damage done behind the store's back.
class LiveStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// The collection the tests write to.
    firestore::CollectionReference items() const;
    /// `items` in `rank` order.
    firestore::Query byRank() const;

    /// Runs `task` to its end; a raised error fails the test.
    void await(QCoro::Task<void> task);
    /// Writes the documents in one batch.
    void put(const QList<QPair<QString, firestore::Map>> &documents);
    /// Writes `count` documents "d0000".. with rank = their number, in batches.
    void putMany(int count, const firestore::Map &extra = {});
    void update(const QString &id, const firestore::Map &fields);
    void remove(const QStringList &ids);
    /// The answer of a one-time query.
    QList<firestore::DocumentSnapshot> fresh(const firestore::Query &query);

    /// Spoils a stored document through a connection of its own, so that reading it fails.
    void damage(const QString &id);

    QTemporaryDir dir;
    std::unique_ptr<firestore::Firestore> db;
};

} // namespace veltora::test
