#pragma once

#include "platform/xlsx/xlsx_limits.h"

#include <QByteArray>

namespace veltora::xlsx {

/// Rewrites an XLSX archive so that forms some writers produce become readable: the
/// workbook's relationship targets written absolute ("/xl/...", "/...") or with the
/// workbook folder ("xl/...") become relative to that folder, and inline-string cells
/// of the worksheets without any text element become plain empty cells. Every other
/// member is copied unchanged; members keep their order and names. Raises XlsxError
/// for bytes that are not such an archive, malformed UTF-8 or malformed XML.
class XlsxRepair
{
public:
    static QByteArray repair(const QByteArray &bytes, const XlsxLimits &limits = {});

    /// The relationship rule alone, on the text of the workbook's relationships.
    static QString relativeTargets(QString relationships);
};

} // namespace veltora::xlsx
