#pragma once
// Sends one HTTP/1.1 POST request over a plain TCP socket and reads the answer. The connection
// closes after the answer ("Connection: close"). Connecting, sending and reading each wait at
// most the given time.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::app {

class HttpPost {
public:
    struct Address {
        std::string host;
        std::string port = "80";
    };
    struct Response {
        int status = 0;            // 200, 404, ...
        std::string statusLine;    // "HTTP/1.1 200 OK"
        std::string body;
    };

    /// "host", "host:port" or "[v6 address]:port"; core::Error for a malformed text.
    static Address parseAddress(const std::string& text);

    /// Posts the body to the path on the server; core::Error naming the server when it cannot
    /// be reached, the request cannot be sent or the answer is not HTTP.
    static Response send(const Address& server, const std::string& path, const std::string& contentType,
                         std::span<const std::uint8_t> body, int timeoutMs = 10000);
};

}  // namespace platform::app
