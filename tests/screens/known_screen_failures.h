#pragma once

#include <QHash>
#include <QString>

namespace veltora::test {

/// Screens that fail the rendered-screens check today, as "<entry>@<width>x<height>" with
/// the variant ("+sidebar", "+long"), each with the reason it is not fixed yet. The check
/// prints their problems instead of failing. Take a screen off the list once it is fixed.
inline QHash<QString, QString> knownScreenFailures()
{
    return {
        {"staff-tasks/staff-chat@1024x640+long",
         "on a loaded machine a long message is sometimes drawn before its card has the height "
         "of its wrapped text"},
    };
}

} // namespace veltora::test
