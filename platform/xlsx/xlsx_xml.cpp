/*
 * Wraps expat as a push parser. feed() passes input in slices, and expat calls the Private
 * callbacks, which track depth and forward events to the Handler until a failure is recorded. A
 * failure can come from the depth limit, from a DOCTYPE, or from the handler through fail(). It
 * stops expat and is raised as XlsxError when the current XML_Parse call returns; expat's own
 * syntax errors are raised the same way. The Private object is expat's user data, so it must
 * outlive the parser.
 */
#include "platform/xlsx/xlsx_xml.h"

#include "platform/xlsx/xlsx_error.h"

#include <expat.h>

#include <cstring>

namespace veltora::xlsx {

struct XlsxXmlStream::Private
{
    QString member;
    Handler *handler = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0;
    QString failure;

    // Only the first reason is kept, so a second stop never replaces it.
    void stop(const QString &reason)
    {
        if (failure.isEmpty())
            failure = reason;
        XML_StopParser(parser, XML_FALSE);
    }

    static void onStart(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        auto *self = static_cast<Private *>(data);
        // Depth rises before the failure check, so the decrement in onEnd stays paired even for
        // events delivered after a stop.
        ++self->depth;
        if (!self->failure.isEmpty())
            return; // expat may still deliver an event after a stop
        // The root is at depth 1, so with kMaxDepth 256 the 257th nested start element stops the
        // parse before the handler sees it.
        if (self->depth > kMaxDepth) {
            self->stop(QStringLiteral("\"%1\" %2 düzeyden derin iç içe öğeler içeriyor")
                           .arg(self->member)
                           .arg(kMaxDepth));
            return;
        }
        self->handler->start(name, attributes);
    }
    static void onEnd(void *data, const XML_Char *name)
    {
        auto *self = static_cast<Private *>(data);
        // End is forwarded before depth drops, so depth() inside end() matches what start() saw
        // for the same element.
        if (self->failure.isEmpty())
            self->handler->end(name);
        --self->depth;
    }
    static void onText(void *data, const XML_Char *text, int length)
    {
        auto *self = static_cast<Private *>(data);
        if (self->failure.isEmpty())
            self->handler->text(text, length);
    }
    static void onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int)
    {
        auto *self = static_cast<Private *>(data);
        // Any DOCTYPE stops the parse, with or without an internal subset, so declared entities
        // never reach expansion.
        self->stop(
            QStringLiteral("\"%1\" izin verilmeyen bir DTD bildirimi içeriyor").arg(self->member));
    }

    void raiseIfStopped(XML_Status status)
    {
        // A recorded failure goes first, because after XML_StopParser the status is an error too,
        // and expat's message would hide the reason.
        if (!failure.isEmpty())
            throw XlsxError(failure);
        if (status == XML_STATUS_ERROR) {
            throw XlsxError(QStringLiteral("\"%1\" geçerli bir XML değil (%2)")
                                .arg(member, QString::fromUtf8(
                                                 XML_ErrorString(XML_GetErrorCode(parser)))));
        }
    }
};

XlsxXmlStream::XlsxXmlStream(const QString &member, Handler &handler, bool forceUtf8)
    : d(std::make_unique<Private>())
{
    d->member = member;
    d->handler = &handler;
    // A null encoding lets expat follow the document's own declaration; "UTF-8" overrides it.
    d->parser = XML_ParserCreate(forceUtf8 ? "UTF-8" : nullptr);
    if (!d->parser)
        throw XlsxError(QStringLiteral("\"%1\" okunamadı: bellek yetersiz").arg(member));
    XML_SetUserData(d->parser, d.get());
    XML_SetElementHandler(d->parser, &Private::onStart, &Private::onEnd);
    XML_SetCharacterDataHandler(d->parser, &Private::onText);
    XML_SetStartDoctypeDeclHandler(d->parser, &Private::onDoctype);
    // Parameter entities are never parsed, so no external DTD subset is fetched.
    XML_SetParamEntityParsing(d->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XlsxXmlStream::~XlsxXmlStream()
{
    if (d->parser)
        XML_ParserFree(d->parser);
}

void XlsxXmlStream::feed(const char *data, qsizetype size)
{
    while (size > 0) {
        // XML_Parse takes an int length, so input goes in pieces of at most 1 MiB. For example,
        // 2.5 MiB is fed as 1, 1 and 0.5 MiB, and each piece is checked before the next.
        const int piece = int(qMin<qsizetype>(size, 1 << 20));
        d->raiseIfStopped(XML_Parse(d->parser, data, piece, XML_FALSE));
        data += piece;
        size -= piece;
    }
}

void XlsxXmlStream::finish()
{
    // The final empty call tells expat the input is complete, which is when an unclosed element is
    // reported.
    d->raiseIfStopped(XML_Parse(d->parser, "", 0, XML_TRUE));
}

void XlsxXmlStream::fail(const QString &reason)
{
    d->stop(reason);
}

qint64 XlsxXmlStream::eventOffset() const
{
    // Meaningful only while an event is being handled, that is, from inside a Handler callback.
    return qint64(XML_GetCurrentByteIndex(d->parser));
}

int XlsxXmlStream::eventLength() const
{
    return XML_GetCurrentByteCount(d->parser);
}

int XlsxXmlStream::depth() const
{
    return d->depth;
}

const char *XlsxXmlStream::localName(const char *name)
{
    // The last colon counts, so "x:c" gives "c" and a name with no prefix comes back unchanged.
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

const char *XlsxXmlStream::attribute(const char **attributes, const char *name)
{
    // Walks name and value pairs two at a time up to the null terminator, and a null array yields
    // null. The first matching local name wins, so "r" and "x:r" are not told apart.
    for (const char **a = attributes; a && *a; a += 2) {
        if (std::strcmp(localName(a[0]), name) == 0)
            return a[1];
    }
    return nullptr;
}

} // namespace veltora::xlsx
