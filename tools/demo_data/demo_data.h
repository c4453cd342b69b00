#pragma once

#include <QString>

#include <functional>

namespace veltora::tools {

class DemoWriter;

/// A small, realistic set of documents in the stored form of what the members' mobile
/// application, the blog site and the panel itself write, one function for each area.
/// Document ids are fixed, so that writing an area again finds its documents.
class DemoData
{
public:
    /// A staff member that the sample tasks and staff chat messages name.
    struct Staff
    {
        QString uid;
        QString email;
        QString displayName;
        QString role;
    };
    static Staff manager();
    static Staff admin();

    /// The test of the question bank that waits for approval; a question report names it.
    static inline const QString kWaitingTest = QStringLiteral("test-kpss-tarih-ilk-turk");

    /// Everything below, with the staff profile of admin() beside the store's own staff.
    static void writeAll(DemoWriter &w);

    /// Seven members (`users`, `public_profiles`) with pomodoro records.
    static void members(DemoWriter &w);
    /// Requests of the members' kinds in `admin_requests` (with the two members they name)
    /// and teacher applications in `teacher_collaborations`.
    static void requests(DemoWriter &w);
    /// Messages of the public chat and its slow mode.
    static void publicChat(DemoWriter &w);
    /// Blog authors, articles and a comment under each.
    static void blog(DemoWriter &w);
    /// Newsletter subscribers and guidance questions sent from the blog site.
    static void blogReaders(DemoWriter &w);
    /// A staff announcement, a flash alert and a home-screen announcement.
    static void broadcasts(DemoWriter &w);
    /// Quick-info decks with cards.
    static void decks(DemoWriter &w);
    /// Students' reports on quick-info cards.
    static void cardReports(DemoWriter &w);
    static void dailyCards(DemoWriter &w);
    /// Two polls with votes.
    static void polls(DemoWriter &w);
    static void schedules(DemoWriter &w);
    /// Three tests of the question bank: waiting, approved and rejected.
    static void practiceTests(DemoWriter &w);
    /// Question reports in `admin_requests`, one on kWaitingTest.
    static void questionReports(DemoWriter &w);
    static void practiceExams(DemoWriter &w);
    /// Tasks from manager() to admin(), two pending and one completed.
    static void staffTasks(DemoWriter &w);
    /// Three messages of manager() and admin() in the staff chat, one an answer.
    static void staffChat(DemoWriter &w);
    static void promoCodes(DemoWriter &w);
    static void storeItems(DemoWriter &w);
    /// Six lesson videos; `coverUrl` gives a video id's cover picture address (none: the
    /// video keeps no cover address and the list draws its placeholder).
    static void videos(DemoWriter &w, const std::function<QString(const QString &)> &coverUrl = {});
};

} // namespace veltora::tools
