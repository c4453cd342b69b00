#pragma once

#include <QString>

#include <curl/curl.h>

namespace veltora::systemlibrary {

/// libcurl, opened on first use (a mail, a capped upload): its chain of TLS, SSH, LDAP and
/// Kerberos libraries stays out of the program's start. Raises std::runtime_error when it
/// cannot be opened.
class CurlLibrary
{
public:
    /// The library, opened and initialised once; thread-safe.
    static const CurlLibrary &instance();

    CURLcode (*globalInit)(long flags) = nullptr;
    CURL *(*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL *handle, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL *handle) = nullptr;
    void (*easyCleanup)(CURL *handle) = nullptr;
    const char *(*easyStrerror)(CURLcode code) = nullptr;
    CURLcode (*easyGetinfo)(CURL *handle, CURLINFO info, ...) = nullptr;
    curl_slist *(*slistAppend)(curl_slist *list, const char *line) = nullptr;
    void (*slistFreeAll)(curl_slist *list) = nullptr;
    curl_mime *(*mimeInit)(CURL *handle) = nullptr;
    void (*mimeFree)(curl_mime *mime) = nullptr;
    curl_mimepart *(*mimeAddpart)(curl_mime *mime) = nullptr;
    CURLcode (*mimeData)(curl_mimepart *part, const char *data, size_t size) = nullptr;
    CURLcode (*mimeType)(curl_mimepart *part, const char *type) = nullptr;
    CURLcode (*mimeEncoder)(curl_mimepart *part, const char *encoding) = nullptr;
    CURLcode (*mimeFilename)(curl_mimepart *part, const char *name) = nullptr;
    CURLcode (*mimeHeaders)(curl_mimepart *part, curl_slist *headers, int takeOwnership) = nullptr;
    CURLcode (*mimeSubparts)(curl_mimepart *part, curl_mime *subparts) = nullptr;

private:
    CurlLibrary() = default;
    /// Opens libcurl, finds its functions and initialises it; sets `error` when it cannot.
    static CurlLibrary open(QString *error);
};

} // namespace veltora::systemlibrary
