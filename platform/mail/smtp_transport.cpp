/*
 * Submits a mail over SMTP through libcurl. send() makes sure the library is opened on the
 * caller's thread, then runs sendBlocking() on a pool thread. Errors come back from there as text
 * and are raised again as MailException on the caller's side. sendBlocking() checks the addresses,
 * builds the header lines with MimeWriter and the MIME tree with curl's own API, and holds every
 * curl allocation in an Exchange so that any throw frees it.
 */
#include "platform/mail/smtp_transport.h"

#include "platform/mail/mail_exception.h"
#include "platform/mail/mime_writer.h"
#include "platform/system_library/curl_library.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace veltora::mail {

namespace {

using systemlibrary::CurlLibrary;

struct CurlSlistDeleter
{
    // Frees the whole list, starting from its head.
    void operator()(curl_slist *list) const { CurlLibrary::instance().slistFreeAll(list); }
};
using Slist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

void append(Slist &list, const QByteArray &line)
{
    // When curl answers null, the old list stays owned and is freed later. For a non-empty list
    // curl answers the same head, so the pointer is released first; otherwise reset() would free
    // the very list it takes back.
    curl_slist *grown = CurlLibrary::instance().slistAppend(list.get(), line.constData());
    if (!grown)
        throw MailException(QStringLiteral("out of memory"));
    list.release();
    list.reset(grown);
}

void check(CURLcode code, const char *what)
{
    if (code != CURLE_OK) {
        const char *text = CurlLibrary::instance().easyStrerror(code);
        throw MailException(
            QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromUtf8(text)));
    }
}

// Every leaf is sent base64-encoded by curl. curl_mime_data copies the bytes, so callers may pass
// temporaries.
curl_mimepart *addLeaf(curl_mime *mime, const QByteArray &type, const QByteArray &data)
{
    const CurlLibrary &curl = CurlLibrary::instance();
    curl_mimepart *part = curl.mimeAddpart(mime);
    curl.mimeData(part, data.constData(), size_t(data.size()));
    curl.mimeType(part, type.constData());
    curl.mimeEncoder(part, "base64");
    return part;
}

/// What one exchange allocates in curl, freed in a safe order.
struct Exchange
{
    CURL *curl = nullptr;
    curl_mime *root = nullptr;
    Slist recipients;
    Slist headers;

    // Each pointer is nulled after it is freed, so a second call, such as the destructor's after
    // an explicit release, frees nothing twice.
    void release()
    {
        if (curl)
            CurlLibrary::instance().easyCleanup(curl);
        curl = nullptr;
        if (root)
            CurlLibrary::instance().mimeFree(root);
        root = nullptr;
        recipients.reset();
        headers.reset();
    }
    ~Exchange() { release(); }
};

} // namespace

QCoro::Task<void> SmtpTransport::send(SmtpServer server, MailMessage message)
{
    // Opened and initialised on the caller's thread, before any exchange.
    try {
        // Opening the library here reports a failure to load before any pool thread runs; a
        // std::runtime_error from it becomes a MailException.
        CurlLibrary::instance();
    } catch (const std::runtime_error &e) {
        throw MailException(QStringLiteral("cannot open the mail library: %1")
                                .arg(QString::fromUtf8(e.what())));
    }
    // The exchange blocks, so it runs on a pool thread. No lambda captures the
    // parameters here: GCC 12 mishandles captured coroutine parameters.
    QFuture<QString> exchange = QtConcurrent::run(&SmtpTransport::sendReportingError, server,
                                                  message);
    // The server and the message were copied into the pool task. An empty answer means the server
    // accepted the mail.
    const QString error = co_await exchange;
    if (!error.isEmpty())
        throw MailException(error);
}

QString SmtpTransport::sendReportingError(const SmtpServer &server, const MailMessage &message)
{
    // Errors come back as text: the pool thread would wrap a raised one.
    try {
        sendBlocking(server, message);
        return {};
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

void SmtpTransport::sendBlocking(const SmtpServer &server, const MailMessage &message)
{
    // The sender and the recipient list are checked before any curl handle exists.
    MimeWriter::checkAddress(message.fromAddress);
    if (message.to.isEmpty())
        throw MailException(QStringLiteral("mail without recipient"));

    // Zeroed so that, when curl writes no detail, the empty text below falls back to
    // easyStrerror().
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Released in the order curl asks for: the handle, then the MIME tree, then lists.
    const CurlLibrary &curl = CurlLibrary::instance();
    Exchange exchange;
    exchange.curl = curl.easyInit();
    if (!exchange.curl)
        throw MailException(QStringLiteral("cannot start the mail client"));
    CURL *handle = exchange.curl;

    const QByteArray url = "smtp://" + server.host.toUtf8() + ':' + QByteArray::number(server.port);
    const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
    const QByteArray username = server.username.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toUtf8();

    Slist &recipients = exchange.recipients;
    for (const QString &to : message.to) {
        MimeWriter::checkAddress(to);
        // Each recipient is checked like the sender before it enters the envelope list in angle
        // brackets.
        append(recipients, '<' + to.toUtf8() + '>');
    }
    Slist &headers = exchange.headers;
    // The From, To, Subject, Date and Message-ID lines, given through CURLOPT_HTTPHEADER, become
    // the mail's own header lines.
    for (const QByteArray &header :
         MimeWriter::envelopeHeaders(message, QDateTime::currentDateTime()))
        append(headers, header);
    // The top level of the tree is the choice between the text and the HTML body.
    append(headers, "Content-Type: multipart/alternative");

    exchange.root = curl.mimeInit(handle);
    curl_mime *root = exchange.root;
    addLeaf(root, "text/plain; charset=utf-8", message.text.toUtf8());
    if (message.inlineFiles.isEmpty()) {
        addLeaf(root, "text/html; charset=utf-8", message.html.toUtf8());
    } else {
        // A second tree, made on the same handle, holds the HTML and the inline files; below it
        // becomes one part of the root.
        curl_mime *related = curl.mimeInit(handle);
        addLeaf(related, "text/html; charset=utf-8", message.html.toUtf8());
        for (const MailAttachment &file : message.inlineFiles) {
            curl_mimepart *part = addLeaf(related, file.contentType, file.data);
            curl.mimeFilename(part, file.fileName.toUtf8().constData());
            // Scoped to each file: if an append throws, the list is freed here; otherwise it is
            // released to curl.
            Slist partHeaders;
            append(partHeaders, "Content-ID: <" + file.contentId.toUtf8() + '>');
            append(partHeaders,
                   "Content-Disposition: inline; filename=\"" + file.fileName.toUtf8() + '"');
            // The part takes over the list.
            curl.mimeHeaders(part, partHeaders.release(), 1);
        }
        curl_mimepart *relatedPart = curl.mimeAddpart(root);
        curl.mimeSubparts(relatedPart, related); // the part now owns `related`
        curl.mimeType(relatedPart, "multipart/related");
    }

    check(curl.easySetopt(handle, CURLOPT_ERRORBUFFER, errorBuffer), "setup");
    check(curl.easySetopt(handle, CURLOPT_URL, url.constData()), "setup");
    // CURLUSESSL_ALL makes the exchange fail instead of going on in the clear when STARTTLS cannot
    // be set up. The next two options verify the certificate chain and that the certificate names
    // the host.
    check(curl.easySetopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)), "setup");
    check(curl.easySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L), "setup");
    check(curl.easySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L), "setup");
    if (!caFile.isEmpty())
        check(curl.easySetopt(handle, CURLOPT_CAINFO, caFile.constData()), "setup");
    // The password is set only together with a user name.
    if (!username.isEmpty()) {
        check(curl.easySetopt(handle, CURLOPT_USERNAME, username.constData()), "setup");
        check(curl.easySetopt(handle, CURLOPT_PASSWORD, password.constData()), "setup");
    }
    check(curl.easySetopt(handle, CURLOPT_MAIL_FROM, from.constData()), "setup");
    check(curl.easySetopt(handle, CURLOPT_MAIL_RCPT, recipients.get()), "setup");
    check(curl.easySetopt(handle, CURLOPT_HTTPHEADER, headers.get()), "setup");
    check(curl.easySetopt(handle, CURLOPT_MIMEPOST, root), "setup");
    // Connecting may take 20 seconds; server.timeoutSeconds (60 by default) bounds the whole
    // exchange.
    check(curl.easySetopt(handle, CURLOPT_CONNECTTIMEOUT, 20L), "setup");
    check(curl.easySetopt(handle, CURLOPT_TIMEOUT, long(server.timeoutSeconds)), "setup");
    // Keeps curl's timeouts from relying on signals, which matters because the exchange runs on a
    // pool thread.
    check(curl.easySetopt(handle, CURLOPT_NOSIGNAL, 1L), "setup");

    const CURLcode result = curl.easyPerform(handle);
    if (result != CURLE_OK) {
        // curl's detail names the step and the server's answer, never the password.
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        // The error names the host and port, then curl's detail if it wrote one, else the generic
        // text for the code.
        throw MailException(
            QStringLiteral("SMTP %1:%2: %3")
                .arg(server.host)
                .arg(server.port)
                .arg(detail.isEmpty() ? QString::fromUtf8(curl.easyStrerror(result)) : detail));
    }
}

} // namespace veltora::mail
