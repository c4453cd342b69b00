#pragma once

#include "platform/firestore/value.h"
#include "tools/demo_data/demo_writer.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QWidget;

namespace veltora::auth {
class Auth;
}
namespace veltora::firestore {
class Firestore;
}

namespace veltora::tools {

/// A home of its own for one run of a screenshot tool: the settings file, the data folder
/// and an embedded store inside a temporary folder, the store being the program's database
/// for as long as the home lives. Made before the first setting is read.
class ScreenshotHome
{
public:
    ScreenshotHome();
    ~ScreenshotHome();
    ScreenshotHome(const ScreenshotHome &) = delete;
    ScreenshotHome &operator=(const ScreenshotHome &) = delete;

    /// A path inside the temporary folder.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    firestore::Firestore &db() { return *m_db; }
    /// Writes the sample documents (tools/demo_data) into the home's store.
    DemoWriter &samples() { return *m_samples; }

    /// The first head manager, İlker Demir (ilker@veltora.test), with a password of this
    /// run only, signed in as the dashboard wants him: the accounts of the home's store
    /// become the program's, the profile `users/{uid}` holds the role, the name and
    /// `moreProfile`, the second step of the sign-in counts as passed and this version's
    /// release notes as seen. Answers the account's id.
    QString signInHeadManager(const firestore::Map &moreProfile = {});

private:
    QTemporaryDir m_dir;
    std::unique_ptr<firestore::Firestore> m_db;
    std::unique_ptr<DemoWriter> m_samples;
    std::unique_ptr<auth::Auth> m_auth;
};

/// Helpers of the programs that draw the panel's screens into pictures.
class ScreenshotKit
{
public:
    /// Runs the event loop until `condition` holds; false when `timeoutMs` passed first.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
    /// Runs the event loop for `ms` milliseconds, e.g. for pictures that arrive late.
    static void settle(int ms);
    /// Saves a picture of `widget` at `path` and says so on the terminal.
    static bool grab(QWidget *widget, const QString &path);
    /// The folder the pictures go into, as the first argument names it, made if missing;
    /// empty, after the usage of `tool` on the terminal, when no folder is named.
    static QString folderArgument(int argc, char **argv, const char *tool);
};

} // namespace veltora::tools
