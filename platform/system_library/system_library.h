#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace veltora::systemlibrary {

/// A library of the system opened by its name and major version (e.g. "curl", 4), whose
/// functions are looked up one by one; the names it lacks are collected, so that one error
/// names them all. The library stays loaded for the rest of the process.
class SystemLibrary
{
public:
    SystemLibrary(const QString &name, int majorVersion);

    bool isLoaded() const { return m_loaded; }

    /// Points `target` at the function `symbol`, or leaves it null and notes the name.
    template<typename Function>
    void resolve(Function &target, const char *symbol)
    {
        target = m_loaded ? reinterpret_cast<Function>(m_library.resolve(symbol)) : nullptr;
        if (!target)
            m_missing.append(QString::fromLatin1(symbol));
    }

    /// Empty when the library is loaded and had every function asked for; else why not
    /// ("<file> lacks a, b" or the loader's own words).
    QString error() const;

private:
    QLibrary m_library;
    bool m_loaded = false;
    QStringList m_missing;
};

} // namespace veltora::systemlibrary
