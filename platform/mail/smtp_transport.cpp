#include "smtp_transport.h"

#include "mail_exception.h"
#include "mime_writer.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QtConcurrent/QtConcurrentRun>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace veltora::mail {

namespace {

struct CurlSlistDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, CurlSlistDeleter>;

void append(Slist &list, const QByteArray &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw MailException(QStringLiteral("out of memory"));
    list.release();
    list.reset(grown);
}

void check(CURLcode code, const char *what)
{
    if (code != CURLE_OK)
        throw MailException(QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                                         QString::fromUtf8(
                                                             curl_easy_strerror(code))));
}

curl_mimepart *addLeaf(curl_mime *mime, const QByteArray &type, const QByteArray &data)
{
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_data(part, data.constData(), size_t(data.size()));
    curl_mime_type(part, type.constData());
    curl_mime_encoder(part, "base64");
    return part;
}

/// What one exchange allocates in curl, freed in a safe order.
struct Exchange
{
    CURL *curl = nullptr;
    curl_mime *root = nullptr;
    Slist recipients;
    Slist headers;

    void release()
    {
        if (curl)
            curl_easy_cleanup(curl);
        curl = nullptr;
        if (root)
            curl_mime_free(root);
        root = nullptr;
        recipients.reset();
        headers.reset();
    }
    ~Exchange() { release(); }
};

} // namespace

QCoro::Task<void> SmtpTransport::send(SmtpServer server, MailMessage message)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The exchange blocks, so it runs on a pool thread. No lambda captures the
    // parameters here: GCC 12 mishandles captured coroutine parameters.
    QFuture<QString> exchange = QtConcurrent::run(&SmtpTransport::sendReportingError, server,
                                                  message);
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
    MimeWriter::checkAddress(message.fromAddress);
    if (message.to.isEmpty())
        throw MailException(QStringLiteral("mail without recipient"));

    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Released in the order curl asks for: the handle, then the MIME tree, then lists.
    Exchange exchange;
    exchange.curl = curl_easy_init();
    if (!exchange.curl)
        throw MailException(QStringLiteral("cannot start the mail client"));
    CURL *handle = exchange.curl;

    const QByteArray url = "smtp://" + server.host.toUtf8() + ':'
                           + QByteArray::number(server.port);
    const QByteArray from = '<' + message.fromAddress.toUtf8() + '>';
    const QByteArray username = server.username.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toUtf8();

    Slist &recipients = exchange.recipients;
    for (const QString &to : message.to) {
        MimeWriter::checkAddress(to);
        append(recipients, '<' + to.toUtf8() + '>');
    }
    Slist &headers = exchange.headers;
    for (const QByteArray &header : MimeWriter::envelopeHeaders(message,
                                                                QDateTime::currentDateTime()))
        append(headers, header);
    // The top level of the tree is the choice between the text and the HTML body.
    append(headers, "Content-Type: multipart/alternative");

    exchange.root = curl_mime_init(handle);
    curl_mime *root = exchange.root;
    addLeaf(root, "text/plain; charset=utf-8", message.text.toUtf8());
    if (message.inlineFiles.isEmpty()) {
        addLeaf(root, "text/html; charset=utf-8", message.html.toUtf8());
    } else {
        curl_mime *related = curl_mime_init(handle);
        addLeaf(related, "text/html; charset=utf-8", message.html.toUtf8());
        for (const MailAttachment &file : message.inlineFiles) {
            curl_mimepart *part = addLeaf(related, file.contentType, file.data);
            curl_mime_filename(part, file.fileName.toUtf8().constData());
            Slist partHeaders;
            append(partHeaders, "Content-ID: <" + file.contentId.toUtf8() + '>');
            append(partHeaders, "Content-Disposition: inline; filename=\""
                                    + file.fileName.toUtf8() + '"');
            // The part takes over the list.
            curl_mime_headers(part, partHeaders.release(), 1);
        }
        curl_mimepart *relatedPart = curl_mime_addpart(root);
        curl_mime_subparts(relatedPart, related); // the part now owns `related`
        curl_mime_type(relatedPart, "multipart/related");
    }

    check(curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer), "setup");
    check(curl_easy_setopt(handle, CURLOPT_URL, url.constData()), "setup");
    check(curl_easy_setopt(handle, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)), "setup");
    check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L), "setup");
    check(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L), "setup");
    if (!caFile.isEmpty())
        check(curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.constData()), "setup");
    if (!username.isEmpty()) {
        check(curl_easy_setopt(handle, CURLOPT_USERNAME, username.constData()), "setup");
        check(curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData()), "setup");
    }
    check(curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData()), "setup");
    check(curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get()), "setup");
    check(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get()), "setup");
    check(curl_easy_setopt(handle, CURLOPT_MIMEPOST, root), "setup");
    check(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L), "setup");
    check(curl_easy_setopt(handle, CURLOPT_TIMEOUT, long(server.timeoutSeconds)), "setup");
    check(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L), "setup");

    const CURLcode result = curl_easy_perform(handle);
    if (result != CURLE_OK) {
        // curl's detail names the step and the server's answer, never the password.
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        throw MailException(QStringLiteral("SMTP %1:%2: %3")
                                .arg(server.host)
                                .arg(server.port)
                                .arg(detail.isEmpty()
                                         ? QString::fromUtf8(curl_easy_strerror(result))
                                         : detail));
    }
}

} // namespace veltora::mail
