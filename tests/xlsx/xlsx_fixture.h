#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veltora::test {

/// Hand-built XLSX packages for tests: the parts that foreign writers produce, laid out
/// member by member.
class XlsxFixture
{
public:
    struct Member
    {
        QString name;
        QByteArray contents;
    };
    /// How the workbook's relationships name their targets.
    enum class Targets { Relative, Absolute, Prefixed };
    struct Sheet
    {
        QString name;
        QByteArray rows; ///< the inner XML of sheetData
    };

    /// A ZIP archive of the members in order (deflated at `level`, or stored).
    static QByteArray zip(const QList<Member> &members, bool stored = false, int level = 9);
    /// The members of a workbook with these sheets and, when given, a shared-string
    /// table holding `sharedItems` (the inner XML of sst).
    static QList<Member> package(const QList<Sheet> &sheets, const QByteArray &sharedItems = {},
                                 Targets targets = Targets::Relative);
    static QByteArray workbook(const QList<Sheet> &sheets, const QByteArray &sharedItems = {},
                               Targets targets = Targets::Relative);

    /// `<row r="..">cells</row>`; a number of 0 leaves `r` out.
    static QByteArray row(int number, const QList<QByteArray> &cells);
    static QByteArray inlineCell(const QString &ref, const QString &text);
    static QByteArray sharedCell(const QString &ref, int index);
    static QByteArray numberCell(const QString &ref, const QString &value);
    /// A row of the question layout as inline strings from column A; empty texts are
    /// left out.
    static QByteArray questionRow(int number, const QStringList &columns);
    /// A broken or hostile file, with a part of the reason the reader must give.
    struct BadInput
    {
        QString name;
        QByteArray bytes;
        QString reason;
    };
    /// Truncated archive, a member that is not XML, an entity bomb, a ratio bomb, an empty
    /// workbook, an encrypted workbook, an old .xls, a zero-byte file, a picture renamed
    /// .xlsx, and the generated hostile files below, floods of cells and shared strings
    /// among them (made once per process).
    static QList<BadInput> badInputs();

    /// A worksheet of `levels` elements nested inside one cell.
    static QByteArray deepNesting(int levels);
    /// A worksheet of `rows` rows of one number cell each, numbered 1, 2, ... or, with
    /// `sameNumber`, all numbered 2.
    static QByteArray manyRows(int rows, bool sameNumber);
    /// A workbook of one sheet of `rows` rows of `cellsPerRow` empty cells without
    /// references (stored: its ratio alone would refuse it).
    static QByteArray cellFlood(int rows, int cellsPerRow);
    /// A workbook of one question row whose shared-string table holds `items` empty items
    /// (stored).
    static QByteArray sharedStringFlood(int items);
    /// Two questions and a formatting-only row (no cells) at the sheet's last row,
    /// 1,048,576, as spreadsheet programs write it.
    static QByteArray formattingRowAtTheEnd();

    /// XML-escaped text.
    static QByteArray escaped(const QString &text);
};

} // namespace veltora::test
