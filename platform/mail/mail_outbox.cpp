/*
 * Writes each rendered mail as its own file into the outbox folder; the folder is created on
 * demand and made private every time it is looked up.
 */
#include "platform/mail/mail_outbox.h"

#include "platform/settings/settings.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QUuid>

namespace veltora::mail {

QString MailOutbox::folder()
{
    const QString dir = settings::Settings::value(QStringLiteral("mail/outboxDir"),
                                                  settings::Settings::dataPath(
                                                      QStringLiteral("outbox")));
    QDir().mkpath(dir);
    // The mails hold sign-in codes and temporary passwords.
    settings::Settings::makePrivate(dir);
    return dir;
}

QString MailOutbox::deliver(const QByteArray &message)
{
    // The name is the UTC time to the millisecond plus the first eight characters of a random
    // UUID, e.g. 20261214-174200-007-<8 chars>.eml. Names sort by time, and mails written in the
    // same millisecond are told apart by the UUID part.
    const QString name = QDateTime::currentDateTimeUtc().toString(
                             QStringLiteral("yyyyMMdd-HHmmss-zzz"))
                         + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(8)
                         + QStringLiteral(".eml");
    const QString path = folder() + QLatin1Char('/') + name;
    // QSaveFile writes to a temporary file and renames it only on commit, so the outbox never
    // shows a half-written mail. A failed open or commit answers the empty text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(message);
    if (!file.commit())
        return {};
    settings::Settings::makePrivate(path);
    return path;
}

} // namespace veltora::mail
