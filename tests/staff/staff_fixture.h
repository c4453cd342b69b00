#pragma once

#include "auth.h"
#include "embedded_test_app.h"
#include "firestore.h"
#include "smtp_sink.h"

#include <QCoroTask>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

namespace veltora::firestore {

/// Readable values in test failure messages.
inline void PrintTo(const Value &value, std::ostream *out)
{
    *out << value.debugString().toStdString();
}

} // namespace veltora::firestore

namespace veltora::test {

/// A fresh embedded store and accounts as the default app, with the privileged account
/// service on the embedded accounts and, on request, the invitation mail going to the
/// SMTP sink.
class StaffFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the SMTP sink and points the mail settings at it.
    void startMailSink();

    /// An account with a staff profile; answers its id.
    QString addStaff(const QString &email, const QString &role, const firestore::Map &extra = {});
    /// Whether the address signs in with the password (signed out again afterwards).
    bool signsIn(const QString &email, const QString &password);
    QString signIn(const QString &email, const QString &password);

    firestore::DocumentSnapshot get(const QString &path) const;
    void set(const QString &path, const firestore::Map &data, bool merge = false) const;
    QList<firestore::DocumentSnapshot> documents(const QString &collection) const;
    /// The whole stored mail record of the n-th mail, as text.
    QString mailText(int n) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);

    static inline const QString kPassword = QStringLiteral("Kalici-Sifre-2024!");
    static inline const QString kDownloadPage = QStringLiteral("https://veltora.test/admin-indir");

    firestore::Firestore *db() const { return firestore::Firestore::instance(); }
    auth::Auth *auth() const { return auth::Auth::instance(); }

    std::unique_ptr<EmbeddedTestApp> store;
    std::unique_ptr<SmtpSink> sink;
};

} // namespace veltora::test
