#pragma once

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace veltora::ui {

/// Loads a web font family at run time: files already in the per-user font cache are
/// registered at once, missing ones are fetched from the font host named by the
/// setting `fonts/baseUrl` (as `<baseUrl>/<file>`), checked, cached and registered.
/// Nothing waits for it: until the family is registered (and when the host cannot be
/// reached) the system font stands in.
class WebFontLoader : public QObject
{
    Q_OBJECT

public:
    /// What the loader looked at and did for one load.
    struct Result
    {
        int fromCache = 0; ///< files registered from the cache
        int fetched = 0;   ///< files fetched, cached and registered
        int failed = 0;    ///< files neither cached nor fetched
        bool loaded() const { return fromCache + fetched > 0; }
    };

    static constexpr int kDefaultTimeoutMs = 10000;
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    /// The panel's heading family, Plus Jakarta Sans, in the weights the blocks use.
    static QString defaultFamily();
    static QStringList defaultFiles();

    explicit WebFontLoader(QObject *parent = nullptr);
    WebFontLoader(const QString &family, const QStringList &files, QObject *parent = nullptr);

    /// `fonts/baseUrl` by default.
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }
    QString baseUrl() const { return m_baseUrl; }
    /// Time limit of one file's whole exchange.
    void setTimeout(int ms) { m_timeoutMs = ms; }
    /// `Settings::dataPath("fonts")` by default.
    void setCacheDir(const QString &dir) { m_cacheDir = dir; }
    QString cacheDir() const { return m_cacheDir; }

    /// Starts a load in the background and returns at once; `finished` tells the end.
    void start();
    /// One load: registers cached files, fetches the missing ones.
    QCoro::Task<Result> load();

signals:
    /// A file of the family was registered; widgets have been told to lay out again.
    void fontsChanged();
    void finished(const WebFontLoader::Result &result);

private:
    QCoro::Task<bool> fetch(const QString &file);
    bool registerData(const QByteArray &data);
    QString cachePath(const QString &file) const;

    QString m_family;
    QStringList m_files;
    QString m_baseUrl;
    QString m_cacheDir;
    int m_timeoutMs = kDefaultTimeoutMs;
    QNetworkAccessManager *m_network = nullptr;
};

} // namespace veltora::ui
