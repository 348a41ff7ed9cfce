// HTTP requests to one server through libcurl, on one connection where it can: TLS
// verified, answers bounded in size and time, redirects followed only on the same server.
// One handle serves every request, so that once the server has asked for the password
// (one HTTP 401) the method it chose is kept and the password goes with every later
// request at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

struct SyncOptions;

struct HttpResponse {
    long status = 0;   // 0: no answer (error says why)
    std::string error; // transport failure: unreachable, TLS, timeout, too long, cancelled
    std::string body;
    std::string etag; // the ETag header, if any
};

class HttpClient {
  public:
    HttpClient(const std::string& user, const SyncOptions& options);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpResponse Send(const std::string& method, const std::string& url, const std::string& body,
                      const std::vector<std::string>& headers);

    // Once per process, before any thread sends: libcurl's and libxml2's set-up.
    static void Initialise();
    // The server chose Basic login over plain http: the password went unencrypted.
    bool BasicOverHttp() const { return basicOverHttp; }

  private:
    HttpResponse sendOnce(const std::string& method, const std::string& url,
                          const std::string& body, const std::vector<std::string>& headers,
                          std::string& redirect);
    void keepLogin(const std::string& url);
    void* curl;
    std::string user, password, caFile;
    long authMethods; // what the server may choose from; one once it chose
    bool basicOverHttp = false;
    long timeoutSeconds;
    std::size_t maxBytes;
    const std::atomic<bool>* cancel;
};

// The URL holds a password (https://user:password@host/...).
bool UrlHoldsPassword(const std::string& url);
// The URL the reference names, seen from the base URL (RFC 3986); empty when either is
// no URL.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// The path of the URL (what a server's href names); empty when it is no URL.
std::string UrlPath(const std::string& url);
// Both URLs name the same scheme, host and port.
bool SameServer(const std::string& a, const std::string& b);
// The text with its %XX escapes decoded.
std::string UrlDecoded(const std::string& text);
