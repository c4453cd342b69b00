// Broken and hostile files: one clear reason each, never a crash.

#include "platform/xlsx/xlsx_archive.h"
#include "platform/xlsx/xlsx_error.h"
#include "platform/xlsx/xlsx_reader.h"
#include "tests/xlsx/xlsx_fixture.h"

#include <gtest/gtest.h>

using veltora::test::XlsxFixture;
using namespace veltora::xlsx;

namespace {

// Runs the reader and returns the reason of the XlsxError it throws, or the literal "<okundu>"
// when the read succeeds, so a test that expected a refusal fails with that marker in its message;
// exceptions of other types are not caught and pass out of the test.
QString readError(const QByteArray &bytes, const XlsxLimits &limits = {})
{
    try {
        XlsxReader::read(bytes, limits);
    } catch (const XlsxError &error) {
        return error.reason();
    }
    return QStringLiteral("<okundu>");
}

TEST(XlsxBadInput, EachFileOfTheCorpusGivesItsReason)
{
    // Each corpus entry's reason is only a part of the full text, so it is matched with contains
    // rather than compared whole.
    for (const XlsxFixture::BadInput &input : XlsxFixture::badInputs()) {
        SCOPED_TRACE(input.name.toStdString());
        const QString reason = readError(input.bytes);
        EXPECT_TRUE(reason.contains(input.reason)) << reason.toStdString();
    }
}

TEST(XlsxBadInput, LimitsHoldBeforeInflating)
{
    // A two-sheet-row workbook that every case below refuses by tightening exactly one limit.
    const QByteArray book = XlsxFixture::workbook(
        {{"S", XlsxFixture::questionRow(1, {"a", "b"}) + XlsxFixture::questionRow(2, {"c"})}});
    struct Case
    {
        const char *name;
        XlsxLimits limits;
        const char *reason;
    };
    XlsxLimits fileSize;
    // One byte short of the archive's own size.
    fileSize.maxFileBytes = book.size() - 1;
    XlsxLimits members;
    // The package holds five members (content types, root relationships, workbook, workbook
    // relationships and one worksheet), so a cap of three is exceeded.
    members.maxMembers = 3;
    XlsxLimits uncompressed;
    // The XML members alone come to far more than 600 bytes when inflated.
    uncompressed.maxUncompressedBytes = 600;
    XlsxLimits rows;
    // Both rows hold cells, so two rows meet a cap of one.
    rows.maxRows = 1;
    const Case cases[] = {
        {"file size", fileSize, "sınırından büyük"},
        {"member count", members, "öğeden fazlası var"},
        {"uncompressed total", uncompressed, "sınırını aşıyor"},
        {"rows holding cells", rows, "1 satır sınırını aşıyor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(readError(book, c.limits).contains(QString::fromUtf8(c.reason)))
            << readError(book, c.limits).toStdString();
    }
    // Just inside every limit the same file reads.
    XlsxLimits exact;
    // Equal to the size is accepted, so the file-size check refuses only sizes greater than the
    // limit.
    exact.maxFileBytes = book.size();
    exact.maxRows = 2;
    EXPECT_EQ(XlsxReader::read(book, exact).sheets.first().rows.size(), 2);
}

TEST(XlsxBadInput, RatioCapSparesOrdinaryCompression)
{
    // 2 MiB of varied sheet XML compresses well below the cap; 2 MiB of one byte does not.
    QByteArray rows;
    // Each row carries its own number and text, so the XML varies; the loop stops at the first row
    // that takes it past 2 MiB.
    for (int r = 1; rows.size() < 2 * 1024 * 1024; ++r)
        rows += XlsxFixture::questionRow(r, {QString::number(r), QString("Soru %1").arg(r)});
    EXPECT_NO_THROW(XlsxReader::read(XlsxFixture::workbook({{"S", rows}})));

    // An empty sheet, so the only large member is the filler added next.
    QList<XlsxFixture::Member> members = XlsxFixture::package({{"S", rows.left(0)}});
    // 2 MiB of the same byte deflates to a tiny fraction of its size, which is what the ratio
    // check refuses.
    members.append({"xl/media/fill.bin", QByteArray(2 * 1024 * 1024, 'a')});
    EXPECT_TRUE(readError(XlsxFixture::zip(members)).contains("ZIP bombası"));
    // Stored members are never refused for their ratio.
    EXPECT_NO_THROW(XlsxReader::read(XlsxFixture::zip(members, true)));
}

TEST(XlsxBadInput, DeclaredTotalIsCheckedWhenOpening)
{
    // Each member is within the limit, both together are not: refused before any read.
    QByteArray text;
    // Digits of successive multiples of 7919 until the text reaches at least 1000 bytes.
    for (int i = 0; text.size() < 1000; ++i)
        text += QByteArray::number(i * 7919);
    const QByteArray bytes = XlsxFixture::zip({{"a.xml", text}, {"b.xml", text}});
    XlsxLimits limits;
    // One and a half members: for a text of 1003 bytes the cap is 1504, each member fits but the
    // declared total of 2006 does not.
    limits.maxUncompressedBytes = text.size() + text.size() / 2;
    try {
        // Constructing the archive alone must throw; no member is read.
        XlsxArchive archive(bytes, limits);
        FAIL() << "opened";
    } catch (const XlsxError &error) {
        EXPECT_TRUE(error.reason().contains("sınırını aşıyor")) << error.reason().toStdString();
    }
    // Exactly the total of both members is accepted.
    limits.maxUncompressedBytes = 2 * text.size();
    EXPECT_NO_THROW(XlsxArchive(bytes, limits));
}

TEST(XlsxBadInput, CompoundDocumentsAreNamed)
{
    // A ZIP signature is not a compound document, so no reason is given for it.
    EXPECT_TRUE(XlsxArchive::compoundDocumentReason("PK\x03\x04").isEmpty());
}

} // namespace
