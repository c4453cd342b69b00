/*
 * Loads libcurl at run time, fills the table of function pointers that callers go through, and
 * initialises the library once. open() resolves every function before it reads the error, so one
 * message names all the missing ones. instance() keeps the table and the error in function
 * statics, so loading happens only on the first call, and a failed load throws on that call and on
 * every later one.
 */
#include "platform/system_library/curl_library.h"

#include "platform/system_library/system_library.h"

#include <stdexcept>

namespace veltora::systemlibrary {

CurlLibrary CurlLibrary::open(QString *error)
{
    CurlLibrary curl;
    SystemLibrary library(QStringLiteral("curl"), 4);
    library.resolve(curl.globalInit, "curl_global_init");
    library.resolve(curl.easyInit, "curl_easy_init");
    library.resolve(curl.easySetopt, "curl_easy_setopt");
    library.resolve(curl.easyPerform, "curl_easy_perform");
    library.resolve(curl.easyCleanup, "curl_easy_cleanup");
    library.resolve(curl.easyStrerror, "curl_easy_strerror");
    library.resolve(curl.easyGetinfo, "curl_easy_getinfo");
    library.resolve(curl.slistAppend, "curl_slist_append");
    library.resolve(curl.slistFreeAll, "curl_slist_free_all");
    library.resolve(curl.mimeInit, "curl_mime_init");
    library.resolve(curl.mimeFree, "curl_mime_free");
    library.resolve(curl.mimeAddpart, "curl_mime_addpart");
    library.resolve(curl.mimeData, "curl_mime_data");
    library.resolve(curl.mimeType, "curl_mime_type");
    library.resolve(curl.mimeEncoder, "curl_mime_encoder");
    library.resolve(curl.mimeFilename, "curl_mime_filename");
    library.resolve(curl.mimeHeaders, "curl_mime_headers");
    library.resolve(curl.mimeSubparts, "curl_mime_subparts");
    *error = library.error();
    if (!error->isEmpty()) {
        return curl;
    }
    // curl_global_init runs only when every function was found.
    curl.globalInit(CURL_GLOBAL_DEFAULT);
    return curl;
}

const CurlLibrary &CurlLibrary::instance()
{
    static QString error;
    // C++ initialises a function-local static once even under concurrent first calls, so the
    // library is opened only once.
    static const CurlLibrary curl = open(&error);
    if (!error.isEmpty())
        throw std::runtime_error("cannot open libcurl: " + error.toStdString());
    return curl;
}

} // namespace veltora::systemlibrary
