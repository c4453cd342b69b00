#pragma once

#include <QHash>
#include <QString>

namespace veltora::test {

/// Screens that fail the rendered-screens check today, as "<entry>@<width>x<height>" with
/// the variant ("+sidebar", "+long"), each with the reason it is not fixed yet. The check
/// prints their problems instead of failing. Take a screen off the list once it is fixed.
inline QHash<QString, QString> knownScreenFailures()
{
    return {};
}

} // namespace veltora::test
