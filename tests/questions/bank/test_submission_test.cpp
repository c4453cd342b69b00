#include "app/questions/bank/test_submission.h"
#include "app/questions/practice_test.h"
#include "tests/questions/question_bank_fixture.h"

#include <QCoroTask>

using namespace veltora;
using namespace veltora::questions;
using firestore::Map;

namespace {

class TestSubmissionTest : public test::QuestionBankFixture
{
protected:
    /// Stores a test waiting for approval, written by `staff`, and answers its id (empty
    /// when the store failed).
    static QCoro::Task<QString> submit(dashboard::StaffContext staff)
    {
        PracticeTest::NewTest test;
        test.title = QStringLiteral("Deneme");
        test.examTypes = {QStringLiteral("kpss_lisans")};
        test.subject = QStringLiteral("tarih");
        test.difficulty = QStringLiteral("orta");
        TestSubmission::stamp(test, staff);
        try {
            co_return co_await TestSubmission::store(PracticeTest::creationData(test), test, staff);
        } catch (...) {
            co_return QString();
        }
    }

    QString announcedAuthor(const QString &testId) const
    {
        for (const firestore::DocumentSnapshot &doc : all("manager_notifications")) {
            if (doc.data().value("testId").toString() == testId)
                return doc.data().value("authorName").toString();
        }
        return QString();
    }
};

// The stored author and the managers' note both name the account, then its e-mail; an
// account with neither is stored as "Bilinmeyen Admin" and announced as "Admin". The
// profile's name is never used.
TEST_F(TestSubmissionTest, NamesTheAuthorByAccountThenEmail)
{
    struct Case
    {
        const char *name;
        QString uid;
        QString email;
        QString accountName;
        QString storedAuthor;
        QString announcedAuthor;
    };
    const QList<Case> cases{
        {"named", "u1", "ayse@veltora.test", "Ayşe Yılmaz", "Ayşe Yılmaz", "Ayşe Yılmaz"},
        {"emailOnly", "u2", "ayse@veltora.test", "", "ayse@veltora.test", "ayse@veltora.test"},
        {"nothing", "", "", "", "Bilinmeyen Admin", "Admin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const dashboard::StaffContext staff{c.uid, c.email, QStringLiteral("Profil Adı"),
                                            QStringLiteral("admin"), c.accountName};
        const QString id = QCoro::waitFor(submit(staff));
        ASSERT_FALSE(id.isEmpty());
        const Map data = get("practice_tests/" + id).data();
        EXPECT_EQ(data.value("createdBy").toString(), c.storedAuthor);
        if (c.uid.isEmpty())
            EXPECT_TRUE(data.value("authorUid").isNull());
        else
            EXPECT_EQ(data.value("authorUid").toString(), c.uid);
        EXPECT_EQ(announcedAuthor(id), c.announcedAuthor);
    }
}

} // namespace
