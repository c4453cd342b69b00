/*
 * Builds the JSON body of one push for a topic or for a single device. Both entry points go
 * through build, which assembles the message with ordered_json so that members come out in
 * insertion order, then serializes it to bytes.
 */
#include "app/services/push_message.h"

#include <nlohmann/json.hpp>

namespace veltora::services {

namespace {

std::string utf8(const QString &text)
{
    // QString::toStdString yields UTF-8, the encoding the JSON library expects for its strings.
    return text.toStdString();
}

} // namespace

QByteArray PushMessage::forTopic(const QString &topic, const QString &title, const QString &body,
                                 const PushData &data, const QString &channelId,
                                 const QString &clickAction)
{
    // Only the topic form also repeats its target as a data pair.
    return build("topic", topic, title, body, data, channelId, clickAction, true);
}

QByteArray PushMessage::forDevice(const QString &deviceToken, const QString &title,
                                  const QString &body, const PushData &data,
                                  const QString &clickAction)
{
    return build("token", deviceToken, title, body, data, QString::fromLatin1(kDefaultChannel),
                 clickAction, false);
}

QByteArray PushMessage::build(const char *targetKey, const QString &target, const QString &title,
                              const QString &body, const PushData &data, const QString &channelId,
                              const QString &clickAction, bool withTopicPair)
{
    using nlohmann::ordered_json;

    // A caller's pair replaces a pair of the same key in its place; new keys follow.
    ordered_json dataObject = ordered_json::object();
    dataObject["title"] = utf8(title);
    dataObject["body"] = utf8(body);
    if (withTopicPair)
        dataObject["topic"] = utf8(target);
    dataObject["click_action"] = utf8(clickAction);
    // ordered_json assigns to an existing key where it stands, so data {("title","Hi"),("id","7")}
    // turns the title pair into "Hi" in first place and appends id after click_action.
    for (const auto &[key, value] : data)
        dataObject[utf8(key)] = utf8(value);

    ordered_json androidNotification = ordered_json::object();
    androidNotification["channel_id"] = utf8(channelId);
    androidNotification["default_sound"] = true;
    androidNotification["default_vibrate_timings"] = true;
    androidNotification["visibility"] = "PUBLIC";
    androidNotification["notification_priority"] = "PRIORITY_HIGH";
    androidNotification["color"] = "#3B82F6";

    ordered_json notification = ordered_json::object();
    notification["title"] = utf8(title);
    notification["body"] = utf8(body);

    ordered_json android = ordered_json::object();
    android["priority"] = "HIGH";
    android["notification"] = std::move(androidNotification);

    ordered_json message = ordered_json::object();
    // targetKey is "topic" or "token", so one body serves both entry points; the insertion order
    // here fixes the member order of the output.
    message[targetKey] = utf8(target);
    message["notification"] = std::move(notification);
    message["data"] = std::move(dataObject);
    message["android"] = std::move(android);

    ordered_json root = ordered_json::object();
    root["message"] = std::move(message);
    return QByteArray::fromStdString(root.dump());
}

} // namespace veltora::services
