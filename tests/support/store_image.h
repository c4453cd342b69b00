#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veltora::test {

/// What an embedded store file holds that a refused change must leave alone: every
/// document (path, stored data, update time) and every account's password hash. Two images
/// compare equal when nothing of either was written in between.
struct StoreImage
{
    QList<QByteArray> documents;
    QList<QByteArray> passwordHashes;

    /// Reads the store file as it is committed now.
    static StoreImage of(const QString &storePath);
    bool operator==(const StoreImage &other) const = default;
};

} // namespace veltora::test
