// What staff read of a caught error: on the cloud backends a Turkish sentence for the
// service's code (with a web address the service names), its own English text only in the
// debug log; on the embedded ones the Turkish message; the code only in the debug log.
#include "app/services/error_text.h"
#include "app/services/service_exception.h"
#include "platform/auth/auth_types.h"
#include "platform/firestore/firestore_exception.h"
#include "tests/stubs/log_capture.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <stdexcept>

using namespace veltora;
using services::ErrorText;

// For each listed code, sentence(code) must differ from the fallback for an unknown code, end with
// a period, and be shown by of(error, true) without the code; the code and the service's text go
// to the log as "[code] text", the same string forLog returns.
TEST(ErrorText, ACloudServicesCodeBecomesASentenceAndItsOwnTextStaysInTheLog)
{
    const QString general = ErrorText::sentence(QStringLiteral("no-such-code"));
    const QStringList codes = {"unavailable",       "permission-denied",   "not-found",
                               "already-exists",    "failed-precondition", "aborted",
                               "deadline-exceeded", "resource-exhausted",  "invalid-argument",
                               "unauthenticated"};
    QSet<QString> sentences;
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        const QString sentence = ErrorText::sentence(code);
        EXPECT_NE(sentence, general);
        EXPECT_TRUE(sentence.endsWith(QLatin1Char('.')));
        sentences.insert(sentence);

        const firestore::FirestoreException error(code, QStringLiteral("Service says why."));
        test::LogCapture log;
        const QString shown = ErrorText::of(error, true);
        EXPECT_EQ(shown, sentence);
        EXPECT_FALSE(shown.contains(code));
        EXPECT_TRUE(log.contains(QStringLiteral("[%1] Service says why.").arg(code)));
        EXPECT_EQ(ErrorText::forLog(error), QStringLiteral("[%1] Service says why.").arg(code));
    }
    // A set as large as the list proves that no two codes share a sentence.
    EXPECT_EQ(sentences.size(), codes.size());
    EXPECT_EQ(ErrorText::sentence(QStringLiteral("permission-denied")),
              QStringLiteral("Bu işlem için yetkiniz yok."));
    // An empty service message still yields the code's sentence.
    EXPECT_EQ(ErrorText::of(firestore::FirestoreException(QStringLiteral("unavailable"), QString()),
                            true),
              ErrorText::sentence(QStringLiteral("unavailable")));
    // The address where a missing index is made stays; the words around it do not.
    EXPECT_EQ(ErrorText::of(firestore::FirestoreException(
                                QStringLiteral("failed-precondition"),
                                QStringLiteral("The query requires an index. You can create it "
                                               "here: https://example.test/indexes?create=1")),
                            true),
              ErrorText::sentence(QStringLiteral("failed-precondition"))
                  + QStringLiteral(" https://example.test/indexes?create=1"));
}

// Each case builds one kind of error and checks the text staff see. With false the exception's own
// message is shown, and with true an account code maps to a Turkish sentence. ServiceException
// gets an "Exception: " prefix, and any other std::exception shows its what() text.
TEST(ErrorText, EachKindOfErrorShowsItsTextWithoutTheCode)
{
    struct Case
    {
        const char *name;
        std::function<QString()> shown;
        QString expected;
        QString logged; ///< empty: nothing is logged
    };
    const Case cases[] = {
        {"embedded store",
         [] {
             return ErrorText::of(firestore::FirestoreException(QStringLiteral("unavailable"),
                                                                QStringLiteral(
                                                                    "Veritabanı kapalı.")),
                                  false);
         },
         QStringLiteral("Veritabanı kapalı."), QStringLiteral("[unavailable] Veritabanı kapalı.")},
        {"embedded accounts",
         [] {
             return ErrorText::of(auth::AuthException(QStringLiteral("wrong-password"),
                                                      QStringLiteral("Şifre hatalı.")),
                                  false);
         },
         QStringLiteral("Şifre hatalı."), QStringLiteral("[wrong-password] Şifre hatalı.")},
        {"cloud accounts",
         [] {
             return ErrorText::of(auth::AuthException(QStringLiteral("email-already-in-use"),
                                                      QStringLiteral("EMAIL_EXISTS")),
                                  true);
         },
         QStringLiteral("Bu e-posta adresi başka bir hesapta kullanılıyor."),
         QStringLiteral("[email-already-in-use] EMAIL_EXISTS")},
        {"without a program's backends: the embedded ones",
         [] {
             // Called without the backend flag, the message shows as in the embedded case.
             return ErrorText::of(
                 firestore::FirestoreException(QStringLiteral("not-found"),
                                               QStringLiteral("Güncellenecek belge yok: c/d")));
         },
         QStringLiteral("Güncellenecek belge yok: c/d"), QString()},
        {"a service of the panel",
         [] {
             return ErrorText::of(services::ServiceException(QStringLiteral("Kod bulunamadı")),
                                  true);
         },
         QStringLiteral("Exception: Kod bulunamadı"), QString()},
        {"anything else", [] { return ErrorText::of(std::runtime_error("disk dolu"), true); },
         QStringLiteral("disk dolu"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh LogCapture per case keeps lines from one case from satisfying another's check;
        // cases with an empty logged field skip the log check.
        test::LogCapture log;
        EXPECT_EQ(c.shown(), c.expected);
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logged)) << log.all().toStdString();
        }
    }
}
