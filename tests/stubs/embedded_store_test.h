#pragma once

#include "platform/firestore/embedded_backend.h"
#include "platform/firestore/firestore.h"

#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace veltora::test {

/// A fresh embedded store in a temporary folder as the program's database, and the
/// window a test shows its screen in. The window goes before the store.
class EmbeddedStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<firestore::Firestore>(
            makeBackend(dir.filePath(QStringLiteral("store.db"))));
        firestore::Firestore::setInstance(db.get());
    }

    /// The store's backend: the embedded one unless a test wraps it.
    virtual std::unique_ptr<firestore::FirestoreBackend> makeBackend(const QString &path)
    {
        return std::make_unique<firestore::EmbeddedBackend>(path);
    }

    void TearDown() override
    {
        window.reset();
        firestore::Firestore::setInstance(nullptr);
    }

    /// A new 1280x720 window, not shown yet, and the column the screen goes into.
    QVBoxLayout *newWindow()
    {
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        return new QVBoxLayout(window.get());
    }

    QTemporaryDir dir;
    std::unique_ptr<firestore::Firestore> db;
    std::unique_ptr<QWidget> window;
};

} // namespace veltora::test
