#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace veltora::services {

/// Data pairs of a push in the caller's order.
using PushData = QList<QPair<QString, QString>>;

/// The JSON body of one send to the messaging service's HTTP v1 interface. The
/// mobile application reads the members in a fixed order, so the body is written
/// with its keys in exactly this order.
class PushMessage
{
public:
    static constexpr const char *kDefaultChannel = "announcements_channel";

    /// `{"message":{"topic":...,"notification":{...},"data":{...},"android":{...}}}`.
    static QByteArray forTopic(const QString &topic, const QString &title, const QString &body,
                               const PushData &data, const QString &channelId,
                               const QString &clickAction);
    /// The same with `token` in place of `topic`, no `topic` data pair and the default
    /// channel.
    static QByteArray forDevice(const QString &deviceToken, const QString &title,
                                const QString &body, const PushData &data,
                                const QString &clickAction);

private:
    static QByteArray build(const char *targetKey, const QString &target, const QString &title,
                            const QString &body, const PushData &data, const QString &channelId,
                            const QString &clickAction, bool withTopicPair);
};

} // namespace veltora::services
