#pragma once

#include <QString>
#include <QTemporaryDir>

namespace veltora::test {

/// A settings file and a data folder of their own for one test; both are removed and
/// the environment restored afterwards.
class TestSettings
{
public:
    TestSettings();
    ~TestSettings();
    TestSettings(const TestSettings &) = delete;
    TestSettings &operator=(const TestSettings &) = delete;

    void set(const QString &key, const QString &value);
    /// A path inside the test's temporary folder.
    QString path(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace veltora::test
