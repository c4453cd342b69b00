#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace veltora::xlsx {

/// A streaming XML parser for spreadsheet members (expat underneath): the text is fed in
/// pieces as it is inflated and never held as a tree. No document type declaration is
/// accepted (so no entity or external DTD is ever expanded or loaded), elements nest at
/// most kMaxDepth deep, and a parse error raises XlsxError naming the member. Names are
/// qualified as written ("x:c"); `localName` strips the prefix.
class XlsxXmlStream
{
public:
    /// Spreadsheet XML nests a handful of levels; deeper input is refused before it costs
    /// memory for every level.
    static constexpr int kMaxDepth = 256;

    /// Receives the document's events. A handler never raises; it calls `fail` on the
    /// stream instead, which stops the parse and makes `feed` or `finish` raise.
    class Handler
    {
    public:
        virtual ~Handler() = default;
        /// `attributes` alternates names and values and ends with a null pointer.
        virtual void start(const char *name, const char **attributes) = 0;
        virtual void end(const char *name) = 0;
        virtual void text(const char *data, int length) = 0;
    };

    /// With `forceUtf8` the text is read as UTF-8 whatever its declaration says.
    XlsxXmlStream(const QString &member, Handler &handler, bool forceUtf8 = false);
    ~XlsxXmlStream();
    XlsxXmlStream(const XlsxXmlStream &) = delete;
    XlsxXmlStream &operator=(const XlsxXmlStream &) = delete;

    void feed(const char *data, qsizetype size);
    /// Ends the document; raises when it is incomplete.
    void finish();
    /// Stops the parse with `reason`, raised as XlsxError from `feed` or `finish`.
    void fail(const QString &reason);

    /// Where the event being handled starts in the document, in bytes, and how many bytes
    /// it spans (0 for the end of an empty-element tag).
    qint64 eventOffset() const;
    int eventLength() const;
    /// The current element depth (the root element is at depth 1 inside its handlers).
    int depth() const;

    /// The name without its namespace prefix.
    static const char *localName(const char *name);
    /// The value of the attribute whose name without prefix is `name`, or null.
    static const char *attribute(const char **attributes, const char *name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace veltora::xlsx
