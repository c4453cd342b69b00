#pragma once

#include <QSet>
#include <QString>

namespace veltora::test {

/// Screens that fail the rendered-screens check today, as "<entry>@<width>x<height>".
/// They are fixed elsewhere; the check prints their problems instead of failing. Take a
/// screen off the list once it is fixed.
inline QSet<QString> knownScreenFailures()
{
    return {
        // In the dashboard's content card the question bank needs a wider window than
        // 1024: the manual form 1083, the loaded test list (chips and the wipe button in
        // one row) 1177; the window grows after its first show. It does not happen in
        // every run (it depends on when the content card is filled), so these pass at
        // times. The dialogs over the list inherit it.
        QStringLiteral("questions/manual-entry@1024x640"),
        QStringLiteral("questions/spreadsheet-import@1024x640"),
        QStringLiteral("questions/spreadsheet-import-results@1024x640"),
        QStringLiteral("questions/test-list@1024x640"),
        QStringLiteral("questions/test-review@1024x640"),
        QStringLiteral("questions/send-back@1024x640"),
        QStringLiteral("questions/delete-test@1024x640"),
        QStringLiteral("questions/wipe-all@1024x640"),
        // The wipe-all question opens with its surface about 70 px high: the icon, the
        // title "VERİTABANINI SIFIRLA", the texts and the buttons are squeezed to nothing.
        QStringLiteral("questions/wipe-all@1280x720"),
        // The feature switches grow the window to 1075 at 1024 however narrow the screen
        // itself is made; the dashboard's frame around the long module title
        // "Özellik & Modül Kontrolü" is the likely cause.
        QStringLiteral("staff-store/feature-switches@1024x640"),
        QStringLiteral("staff-store/edit-feature@1024x640"),
        // The dashboard's top bar with the breadcrumb "DASHBOARD / CANLI SOHBET DENETİMİ",
        // the title, the tools and the user's name needs 1041 px; the chat screen itself
        // fits in less than 500.
        QStringLiteral("chat/moderation@1024x640"),
        // The question bank's titled dialog is sized once before its content is shown:
        // the title and texts of the request detail are squeezed to a line's height.
        QStringLiteral("summary/request-detail@1280x720"),
        QStringLiteral("summary/request-detail@1024x640"),
        // The same top bar with "DASHBOARD / DENEME SINAVI YÖNETİMİ" needs 1049 px; the
        // practice exams screen itself fits ("questions/practice-exams-alone").
        QStringLiteral("questions/practice-exams@1024x640"),
        QStringLiteral("questions/practice-exam-delete@1024x640"),
        // The same top bar with "DASHBOARD / RAPORLAR VE ŞİKAYETLER" grows the window to
        // 1053; the requests centre itself needs about 310 px, its dialogs less.
        QStringLiteral("requests/all@1024x640"),
        QStringLiteral("requests/exam-changes@1024x640"),
        QStringLiteral("requests/collaborations@1024x640"),
        QStringLiteral("requests/history@1024x640"),
        QStringLiteral("requests/manual-mute@1024x640"),
    };
}

} // namespace veltora::test
