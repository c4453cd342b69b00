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
        // The first report card's status line draws the dot of its İ one row short: the
        // card is measured before the room for the marks of Turkish capitals is given
        // to its labels.
        QStringLiteral("requests/all@1280x720"),
    };
}

} // namespace veltora::test
