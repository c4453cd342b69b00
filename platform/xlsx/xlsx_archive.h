#pragma once

#include "platform/xlsx/xlsx_limits.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>

namespace veltora::xlsx {

/// A ZIP archive held in memory and read within XlsxLimits: the member count, the
/// declared sizes and the compression ratios are checked when it is opened, and the
/// bytes actually inflated are counted while members are read. Raises XlsxError.
class XlsxArchive
{
public:
    explicit XlsxArchive(const QByteArray &bytes, const XlsxLimits &limits = {});
    ~XlsxArchive();
    XlsxArchive(const XlsxArchive &) = delete;
    XlsxArchive &operator=(const XlsxArchive &) = delete;

    /// Member names in archive order.
    QStringList names() const;
    bool contains(const QString &name) const;
    /// The inflated contents of a member.
    QByteArray read(const QString &name);
    /// Hands the inflated contents of a member to `sink` piece by piece as they are
    /// inflated, counting them against the limits as it goes. An exception from `sink`
    /// ends the reading and passes on.
    void stream(const QString &name, const std::function<void(const char *, qsizetype)> &sink);

    /// The reason given for bytes that are an old binary (compound) document instead of
    /// an archive: an encrypted workbook or the older .xls format.
    static QString compoundDocumentReason(const QByteArray &bytes);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace veltora::xlsx
