#pragma once

#include <QSet>
#include <QString>

namespace veltora::test {

/// Screens that fail the rendered-screens check today, as "<entry>@<width>x<height>".
/// They are fixed elsewhere; the check prints their problems instead of failing. Take a
/// screen off the list once it is fixed.
inline QSet<QString> knownScreenFailures()
{
    return {};
}

} // namespace veltora::test
