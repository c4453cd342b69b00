#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace veltora::xlsx {

/// Writes members, in the order they are added, into a new ZIP archive in memory, with
/// UTF-8 names; a name ending in "/" is a folder. Raises XlsxError when libzip fails.
class XlsxArchiveWriter
{
public:
    XlsxArchiveWriter();
    ~XlsxArchiveWriter();
    XlsxArchiveWriter(const XlsxArchiveWriter &) = delete;
    XlsxArchiveWriter &operator=(const XlsxArchiveWriter &) = delete;

    void add(const QString &name, const QByteArray &contents);
    /// The archive's bytes; nothing may be added afterwards.
    QByteArray finish();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace veltora::xlsx
