#pragma once

#include "platform/auth/auth_types.h"
#include "tests/stubs/qt_printers.h"

#include <QCoroTask>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ostream>
#include <type_traits>

namespace veltora::auth::test {

/// What an awaited operation ended with: its value, or the code and message of its
/// AuthException.
template<typename T>
struct Outcome
{
    T value{};
    QString error;
    QString message;
};

template<>
struct Outcome<void>
{
    QString error;
    QString message;
};

template<typename T>
QCoro::Task<Outcome<T>> capture(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
        } else {
            T value = co_await task;
            outcome.value = std::move(value);
        }
    } catch (const AuthException &e) {
        outcome.error = e.code();
        outcome.message = e.message();
    }
    co_return outcome;
}

/// Runs the event loop until the operation has ended.
template<typename T>
Outcome<T> settle(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(capture(std::move(task)));
}

/// A fresh store file and mail outbox in a temporary folder for every test.
class AuthTestFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("VELTORA_MAIL_OUTBOXDIR", outboxPath().toUtf8());
    }

    void TearDown() override { qunsetenv("VELTORA_MAIL_OUTBOXDIR"); }

    QString storePath() const { return m_dir.filePath(QStringLiteral("veltora_store.db")); }
    QString outboxPath() const { return m_dir.filePath(QStringLiteral("outbox")); }
    QStringList outboxFiles() const
    {
        return QDir(outboxPath()).entryList({QStringLiteral("*.eml")}, QDir::Files);
    }

    /// Runs SQL on the store file through a connection of the test's own.
    void sql(const char *statements)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char *message = nullptr;
        const int rc = sqlite3_exec(db, statements, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }

    /// The first column of the first row of a query, as text.
    QString sqlValue(const char *query)
    {
        sqlite3 *db = nullptr;
        if (sqlite3_open(storePath().toUtf8().constData(), &db) != SQLITE_OK)
            return {};
        sqlite3_stmt *stmt = nullptr;
        QString value;
        if (sqlite3_prepare_v2(db, query, -1, &stmt, nullptr) == SQLITE_OK
            && sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *utf8 = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            value = QString::fromUtf8(utf8);
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return value;
    }

    QTemporaryDir m_dir;
};

} // namespace veltora::auth::test
