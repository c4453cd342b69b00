#pragma once

#include "platform/auth/auth.h"
#include "platform/firestore/firestore.h"
#include "tests/stubs/smtp_sink.h"
#include "tests/stubs/wait_for.h"
#include "tests/support/embedded_accounts_fixture.h"

#include <QCoroTask>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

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
class StaffFixture : public EmbeddedAccountsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Starts the SMTP sink and points the mail settings at it.
    void startMailSink();

    /// An account with a staff profile; answers its id.
    QString addStaff(const QString &email, const QString &role, const firestore::Map &extra = {})
    {
        return addAccount(email, role, extra);
    }
    /// Whether the address signs in with the password (signed out again afterwards).
    bool signsIn(const QString &email, const QString &password);

    /// The whole stored mail record of the n-th mail, as text.
    QString mailText(int n) const;

    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = kWaitMs);

    static inline const QString kDownloadPage = QStringLiteral("https://veltora.test/admin-indir");

    auth::Auth *auth() const { return auth::Auth::instance(); }

    std::unique_ptr<SmtpSink> sink;
};

} // namespace veltora::test
