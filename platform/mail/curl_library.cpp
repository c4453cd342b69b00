/*
 * Loads the system's libcurl at run time and resolves the curl functions the mail code calls into
 * a CurlLibrary of function pointers. instance() does this once per process. After that it either
 * answers the same object or, when loading or any lookup failed, raises MailException on every
 * call. curl's global initialisation runs only after every lookup has succeeded.
 */
#include "platform/mail/curl_library.h"

#include "platform/mail/mail_exception.h"

#include <QLibrary>

namespace veltora::mail {

namespace {

// Stores the symbol's address, or null, in `target` and records the name when it is absent, so
// that one error can list every missing function.
template<typename Function>
void resolve(QLibrary &library, Function &target, const char *name, QStringList &missing)
{
    target = reinterpret_cast<Function>(library.resolve(name));
    if (!target)
        missing.append(QString::fromLatin1(name));
}

} // namespace

CurlLibrary CurlLibrary::open(QString *error)
{
    CurlLibrary curl;
    // The library stays loaded for the rest of the process.
    QLibrary library(QStringLiteral("curl"), 4);
    // On a failed load every pointer of the returned object stays null; instance() then throws
    // with the error text.
    if (!library.load()) {
        *error = library.errorString();
        return curl;
    }
    QStringList missing;
    resolve(library, curl.globalInit, "curl_global_init", missing);
    resolve(library, curl.easyInit, "curl_easy_init", missing);
    resolve(library, curl.easySetopt, "curl_easy_setopt", missing);
    resolve(library, curl.easyPerform, "curl_easy_perform", missing);
    resolve(library, curl.easyCleanup, "curl_easy_cleanup", missing);
    resolve(library, curl.easyStrerror, "curl_easy_strerror", missing);
    resolve(library, curl.slistAppend, "curl_slist_append", missing);
    resolve(library, curl.slistFreeAll, "curl_slist_free_all", missing);
    resolve(library, curl.mimeInit, "curl_mime_init", missing);
    resolve(library, curl.mimeFree, "curl_mime_free", missing);
    resolve(library, curl.mimeAddpart, "curl_mime_addpart", missing);
    resolve(library, curl.mimeData, "curl_mime_data", missing);
    resolve(library, curl.mimeType, "curl_mime_type", missing);
    resolve(library, curl.mimeEncoder, "curl_mime_encoder", missing);
    resolve(library, curl.mimeFilename, "curl_mime_filename", missing);
    resolve(library, curl.mimeHeaders, "curl_mime_headers", missing);
    resolve(library, curl.mimeSubparts, "curl_mime_subparts", missing);
    if (!missing.isEmpty()) {
        *error = QStringLiteral("%1 lacks %2")
                     .arg(library.fileName(), missing.join(QStringLiteral(", ")));
        return curl;
    }
    // Reached only with every pointer set, so the global setup runs once, before any handle is
    // made.
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

const CurlLibrary &CurlLibrary::instance()
{
    static QString error;
    // Function-local statics: open() runs once even when several threads call instance() first at
    // the same time.
    static const CurlLibrary curl = open(&error);
    if (!error.isEmpty())
        throw MailException(QStringLiteral("cannot open the mail library: %1").arg(error));
    return curl;
}

} // namespace veltora::mail
