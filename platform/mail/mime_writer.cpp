/*
 * Builds a mail's bytes by hand. Header values become printable ASCII or RFC 2047 encoded words,
 * and addresses are checked before they enter a header. Text bodies stay readable 8-bit UTF-8
 * where the line rules allow, and files go as base64 in 76-character lines. render() stacks the
 * envelope headers, MIME-Version and a multipart/alternative tree, nesting the HTML in
 * multipart/related when there are inline files.
 */
#include "platform/mail/mime_writer.h"

#include "platform/mail/mail_exception.h"

#include <QLocale>
#include <QUuid>

namespace veltora::mail {

namespace {

const QByteArray kCrlf = "\r\n";

// Printable ASCII only: tab, CR and LF count as not plain, so a value holding them is encoded
// instead of being allowed to break a header.
bool isPlainAscii(const QString &value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// E.g. 100 bytes give 136 base64 characters, written as a line of 76 and a line of 60, each ending
// in CRLF.
QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + kCrlf;
    return out;
}

// A new random boundary for every multipart, so the nested related part and the outer alternative
// part each get their own.
QByteArray boundary()
{
    return "=_veltora_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
}

QByteArray leaf(const QByteArray &contentType, const QByteArray &data,
                const QList<QByteArray> &extraHeaders = {})
{
    QByteArray out = "Content-Type: " + contentType + kCrlf;
    out += "Content-Transfer-Encoding: base64" + kCrlf;
    for (const QByteArray &header : extraHeaders)
        out += header + kCrlf;
    return out + kCrlf + base64Lines(data);
}

/// A text part as 8-bit UTF-8 with CRLF line ends, so that the file reads as it is (the
/// sign-in code can be found in an outbox file); text that cannot stand as 8-bit (a line
/// over 998 bytes, a NUL or a lone carriage return) goes as base64.
QByteArray textLeaf(const QByteArray &contentType, const QString &text)
{
    QByteArray body = text.toUtf8();
    // Line ends are first brought to LF. Each line is then measured without its CR, and any CR
    // still left is a lone one.
    body.replace("\r\n", "\n");
    bool fits = !body.contains('\0') && !body.contains('\r');
    for (const QByteArray &line : body.split('\n'))
        fits = fits && line.size() <= 998;
    if (!fits)
        return leaf(contentType, text.toUtf8());
    body.replace("\n", kCrlf);
    // The line end before the next boundary belongs to the boundary, not to the text.
    body += kCrlf;
    return "Content-Type: " + contentType + kCrlf + "Content-Transfer-Encoding: 8bit" + kCrlf
           + kCrlf + body;
}

QByteArray multipart(const QByteArray &subtype, const QList<QByteArray> &parts)
{
    const QByteArray mark = boundary();
    QByteArray out = "Content-Type: multipart/" + subtype + "; boundary=\"" + mark + "\"" + kCrlf
                     + kCrlf;
    for (const QByteArray &part : parts)
        out += "--" + mark + kCrlf + part;
    // Every part ends in CRLF, so each delimiter starts on a line of its own; the closing
    // delimiter carries the trailing dashes.
    return out + "--" + mark + "--" + kCrlf;
}

/// RFC 5322 date: "Mon, 14 Dec 2026 17:42:00 +0300".
QByteArray dateValue(const QDateTime &date)
{
    // offsetFromUtc() is in seconds. E.g. 10800 gives 180 minutes and "+0300", and -5400 gives -90
    // and "-0130": the sign is written apart from the absolute hours and minutes.
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps the day and month names in English whatever the system's language.
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone)
        .toLatin1();
}

} // namespace

QByteArray MimeWriter::encodeHeaderValue(const QString &value)
{
    if (isPlainAscii(value))
        return value.toLatin1();
    // Encoded words of at most 45 bytes of UTF-8 (60 base64 characters), cut between
    // characters, never inside one.
    QList<QByteArray> words;
    QByteArray chunk;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is converted as one character, so its four UTF-8 bytes land in the same
        // word.
        qsizetype length = 1;
        if (value.at(i).isHighSurrogate() && i + 1 < value.size()
            && value.at(i + 1).isLowSurrogate())
            length = 2;
        const QByteArray bytes = value.mid(i, length).toUtf8();
        i += length - 1;
        // 45 bytes give 60 base64 characters, 72 with "=?UTF-8?B?" and "?=" around them. E.g. a
        // name of 2-byte Cyrillic letters puts 22 letters (44 bytes) in a word and starts a new
        // word with the 23rd.
        if (chunk.size() + bytes.size() > 45) {
            words.append(chunk);
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        words.append(chunk);
    QList<QByteArray> encoded;
    for (const QByteArray &word : words)
        encoded.append("=?UTF-8?B?" + word.toBase64() + "?=");
    // The words are joined by CRLF and a space, which folds the header so each line stays short.
    return encoded.join(kCrlf + ' ');
}

void MimeWriter::checkAddress(const QString &address)
{
    if (address.isEmpty())
        throw MailException(QStringLiteral("empty mail address"));
    for (const QChar c : address) {
        // Anything below 0x20 includes the CR and LF that would start a new header, and a comma
        // would split the To list. Characters above 0x7F are let through.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char(','))
            throw MailException(QStringLiteral("mail address holds characters that may not "
                                               "stand in one"));
    }
}

QByteArray MimeWriter::mailbox(const QString &name, const QString &address)
{
    checkAddress(address);
    const QByteArray bracketed = '<' + address.toUtf8() + '>';
    if (name.isEmpty())
        return bracketed;
    // Quoting is used only when nothing inside the name would need escaping; any other name goes
    // as encoded words.
    if (isPlainAscii(name) && !name.contains(QLatin1Char('"')) && !name.contains(QLatin1Char('\\')))
        return '"' + name.toLatin1() + "\" " + bracketed;
    return encodeHeaderValue(name) + ' ' + bracketed;
}

QList<QByteArray> MimeWriter::envelopeHeaders(const MailMessage &message, const QDateTime &date)
{
    QList<QByteArray> recipients;
    for (const QString &to : message.to)
        recipients.append(mailbox({}, to));
    // Everything after the first '@' becomes the Message-ID's domain, with veltora.local when
    // there is none. Each call draws a fresh UUID, so rendering the same message twice gives two
    // Message-IDs.
    const QString domain = message.fromAddress.section(QLatin1Char('@'), 1);
    return {
        "From: " + mailbox(message.fromName, message.fromAddress),
        "To: " + recipients.join(", "),
        "Subject: " + encodeHeaderValue(message.subject),
        "Date: " + dateValue(date),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
            + (domain.isEmpty() ? QByteArray("veltora.local") : domain.toUtf8()) + '>',
    };
}

QByteArray MimeWriter::render(const MailMessage &message, const QDateTime &date)
{
    QByteArray out;
    for (const QByteArray &header : envelopeHeaders(message, date))
        out += header + kCrlf;
    out += "MIME-Version: 1.0" + kCrlf;

    const QByteArray text = textLeaf("text/plain; charset=utf-8", message.text);
    QByteArray html = textLeaf("text/html; charset=utf-8", message.html);
    if (!message.inlineFiles.isEmpty()) {
        // The HTML stays the first part of the related group, ahead of the files it refers to by
        // Content-ID.
        QList<QByteArray> related{html};
        for (const MailAttachment &file : message.inlineFiles) {
            related.append(
                leaf(file.contentType, file.data,
                     {"Content-ID: <" + file.contentId.toUtf8() + '>',
                      "Content-Disposition: inline; filename=\"" + file.fileName.toUtf8() + '"'}));
        }
        html = multipart("related", related);
    }
    // multipart() opens with its own Content-Type line and a blank line. So the top-level type is
    // the last message header, and that blank line ends the header block.
    return out + multipart("alternative", {text, html});
}

} // namespace veltora::mail
