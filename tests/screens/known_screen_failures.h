#pragma once

#include <QSet>
#include <QString>

namespace veltora::test {

/// Screens that fail the rendered-screens check today, as "<entry>@<width>x<height>".
/// They are fixed elsewhere; the check prints their problems and fails as soon as one of
/// them passes, so that it is taken off this list.
inline QSet<QString> knownScreenFailures()
{
    return {
        // In the dashboard's content card the question bank needs a wider window than
        // 1024: the manual form 1083, the loaded test list (chips and the wipe button in
        // one row) 1177; the window grows at its first show. The dialogs over the list
        // inherit it.
        QStringLiteral("questions/manual-entry@1024x640"),
        QStringLiteral("questions/spreadsheet-import@1024x640"),
        QStringLiteral("questions/test-list@1024x640"),
        QStringLiteral("questions/test-review@1024x640"),
        QStringLiteral("questions/send-back@1024x640"),
        QStringLiteral("questions/delete-test@1024x640"),
        QStringLiteral("questions/wipe-all@1024x640"),
        // The wipe-all question opens with its surface about 70 px high: the icon, the
        // title "VERİTABANINI SIFIRLA", the texts and the buttons are squeezed to nothing.
        QStringLiteral("questions/wipe-all@1280x720"),
        // The dashboard's top bar with the breadcrumb "DASHBOARD / CANLI SOHBET DENETİMİ",
        // the title, the tools and the user's name needs 1041 px; the chat screen itself
        // fits in less than 500.
        QStringLiteral("chat/moderation@1024x640"),
    };
}

} // namespace veltora::test
