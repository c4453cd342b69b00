#pragma once

#include "platform/core/default_app.h"
#include "platform/core/project_options.h"

#include <QObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace veltora::test {

/// A fresh embedded store (database and accounts) in a temporary folder, installed as
/// the default app; the settings, data and outbox folders point into the same folder.
/// Destroying it releases the default app and clears the environment again.
class EmbeddedTestApp
{
public:
    EmbeddedTestApp()
    {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("VELTORA_DATA_DIR", m_dir.path().toUtf8());
        qputenv("VELTORA_SETTINGS_FILE", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
        qputenv("VELTORA_MAIL_OUTBOXDIR", m_dir.filePath(QStringLiteral("outbox")).toUtf8());
        qputenv("VELTORA_STORE_PATH", storePath().toUtf8());
        m_app = core::DefaultApp::initialize(core::ProjectOptions(), m_owner.get());
    }

    ~EmbeddedTestApp()
    {
        m_owner.reset();
        for (const char *name : {"VELTORA_DATA_DIR", "VELTORA_SETTINGS_FILE",
                                 "VELTORA_MAIL_OUTBOXDIR", "VELTORA_STORE_PATH"})
            qunsetenv(name);
    }

    EmbeddedTestApp(const EmbeddedTestApp &) = delete;
    EmbeddedTestApp &operator=(const EmbeddedTestApp &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString storePath() const { return m_dir.filePath(QStringLiteral("veltora_store.db")); }
    core::DefaultApp *app() const { return m_app; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QObject> m_owner = std::make_unique<QObject>();
    core::DefaultApp *m_app = nullptr;
};

} // namespace veltora::test
