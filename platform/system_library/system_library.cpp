/*
 * Opens the library on construction and reports either a failed load or the symbols it lacks as
 * one text.
 */
#include "platform/system_library/system_library.h"

namespace veltora::systemlibrary {

SystemLibrary::SystemLibrary(const QString &name, int majorVersion)
    : m_library(name, majorVersion)
{
    m_loaded = m_library.load();
}

QString SystemLibrary::error() const
{
    // When the load failed, resolve() noted every name, so the loader's own reason is given
    // instead.
    if (!m_loaded)
        return m_library.errorString();
    if (!m_missing.isEmpty())
        return QStringLiteral("%1 lacks %2").arg(m_library.fileName(),
                                                 m_missing.join(QStringLiteral(", ")));
    return {};
}

} // namespace veltora::systemlibrary
