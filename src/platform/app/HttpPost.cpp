/*
 * Resolves a "host", "host:port" or "[v6]:port" text, connects over TCP with a non-blocking
 * socket, writes one POST request and reads the answer until the peer closes, the size cap is
 * passed or the deadline arrives. connectTo tries each resolved address in turn, and waitFor
 * bounds every wait by polling against a steady-clock deadline. Socket closes the descriptor on
 * every throw in send. The answer is split into status line, numeric code and body; the headers
 * are dropped.
 */
#include "platform/app/HttpPost.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/core/Error.hpp"

namespace platform::app {

namespace {

// Reading stops once more than this many bytes have arrived, so the answer can exceed it by up to
// one read buffer.
constexpr std::size_t kMaxResponse = 1 << 20;

// Owns one descriptor and closes it when destroyed; a negative descriptor is left alone.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Used only in error messages; a v6 host appears here without brackets.
std::string where(const HttpPost::Address& a) { return a.host + ":" + a.port; }

/// Waits until the socket is ready for `events`; false on timeout.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // The time left is recomputed on each pass, so retries after EINTR never stretch the
        // deadline; duration_cast truncates, so 0.9 ms left becomes 0 and counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n > 0) return true;
        // Zero is poll's timeout; a failure other than EINTR is reported the same way, as false.
        if (n == 0) return false;
        if (errno != EINTR) return false;
    }
}

// Returns a connected non-blocking descriptor or throws with the last failure's reason; every
// address gets the full timeoutMs, so several failing addresses can take several times that long.
int connectTo(const HttpPost::Address& server, int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(server.host.c_str(), server.port.c_str(), &hints, &found);
    if (rc != 0) throw core::Error("Could not resolve " + where(server) + ": " + ::gai_strerror(rc));
    // Kept as the reason when the resolver returns no addresses at all.
    std::string reason = "no address";
    int result = -1;
    for (addrinfo* a = found; a && result < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            reason = std::strerror(errno);
            continue;
        }
        const int flags = ::fcntl(fd, F_GETFL, 0);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                err = errno;
            } else if (!waitFor(fd, POLLOUT, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))) {
                err = ETIMEDOUT;
            } else {
                // Once the socket turns writable, SO_ERROR holds the outcome of the connect: 0
                // when it succeeded, the error number otherwise.
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            }
        }
        if (err != 0) {
            reason = std::strerror(err);
            ::close(fd);
            continue;
        }
        result = fd;
    }
    ::freeaddrinfo(found);
    if (result < 0) throw core::Error("Could not connect to " + where(server) + ": " + reason);
    return result;
}

}  // namespace

// Example: "[::1]:8080" gives host "::1" and port "8080"; "localhost" keeps the default port "80";
// "host:" and "[::1]x" are malformed, and so is an unbracketed "::1", whose host before the first
// colon is empty.
HttpPost::Address HttpPost::parseAddress(const std::string& text) {
    Address a;
    if (text.empty()) throw core::Error("No server address given");
    std::string rest;
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos) throw core::Error("Malformed server address \"" + text + "\"");
        a.host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') throw core::Error("Malformed server address \"" + text + "\"");
        if (!rest.empty()) rest.erase(0, 1);
    } else {
        const auto colon = text.find(':');
        a.host = text.substr(0, colon);
        if (colon != std::string::npos) rest = text.substr(colon + 1);
        if (colon != std::string::npos && rest.empty()) throw core::Error("Malformed server address \"" + text + "\"");
    }
    if (a.host.empty()) throw core::Error("Malformed server address \"" + text + "\"");
    if (!rest.empty()) {
        // The length check runs before std::stoi so it cannot overflow; "65536" and "0" are
        // rejected, while "08080" passes as 8080.
        if (rest.size() > 5 || rest.find_first_not_of("0123456789") != std::string::npos || std::stoi(rest) < 1 ||
            std::stoi(rest) > 65535) {
            throw core::Error("Malformed server port in \"" + text + "\"");
        }
        a.port = rest;
    }
    return a;
}

HttpPost::Response HttpPost::send(const Address& server, const std::string& path, const std::string& contentType,
                                  std::span<const std::uint8_t> body, int timeoutMs) {
    Socket socket(connectTo(server, timeoutMs));
    // The deadline starts after connecting, so sending and reading share one fresh timeoutMs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);

    // A colon in the host marks a v6 literal, which the Host header needs bracketed again; the
    // port is left out only when it is "80".
    const bool v6 = server.host.find(':') != std::string::npos;
    std::string head = "POST " + (path.empty() ? std::string("/") : path) + " HTTP/1.1\r\n";
    head += "Host: " + (v6 ? "[" + server.host + "]" : server.host) + (server.port == "80" ? "" : ":" + server.port) +
            "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";

    std::vector<std::uint8_t> request(head.begin(), head.end());
    request.insert(request.end(), body.begin(), body.end());
    std::size_t sent = 0;
    while (sent < request.size()) {
        if (!waitFor(socket.fd(), POLLOUT, deadline)) throw core::Error("Timed out sending to " + where(server));
        // MSG_NOSIGNAL makes a peer that has closed give an EPIPE error instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = ::send(socket.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw core::Error("Could not send to " + where(server) + ": " + std::strerror(errno));
        }
        sent += static_cast<std::size_t>(n);
    }

    std::string answer;
    char buffer[4096];
    for (;;) {
        if (!waitFor(socket.fd(), POLLIN, deadline)) {
            if (answer.find("\r\n") != std::string::npos) break;   // keep what came: the status is known
            throw core::Error("Timed out waiting for the answer of " + where(server));
        }
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            throw core::Error("Could not read the answer of " + where(server) + ": " + std::strerror(errno));
        }
        // The peer closing is the normal end of the answer, since the request asked for
        // "Connection: close".
        if (n == 0) break;
        answer.append(buffer, static_cast<std::size_t>(n));
        if (answer.size() > kMaxResponse) break;
    }

    Response response;
    const auto lineEnd = answer.find("\r\n");
    response.statusLine = answer.substr(0, lineEnd);
    const auto space = response.statusLine.find(' ');
    // Example: "HTTP/1.1 200 OK" has its first space at 8 and code "200"; an empty answer, from a
    // peer that closed before replying, fails here.
    if (response.statusLine.rfind("HTTP/", 0) != 0 || space == std::string::npos ||
        response.statusLine.size() < space + 4) {
        throw core::Error("The answer of " + where(server) + " is not HTTP");
    }
    const std::string code = response.statusLine.substr(space + 1, 3);
    if (code.find_first_not_of("0123456789") != std::string::npos) {
        throw core::Error("The answer of " + where(server) + " is not HTTP");
    }
    response.status = std::stoi(code);
    // The body is everything after the first blank line, exactly as received; without a blank line
    // it stays empty.
    const auto bodyStart = answer.find("\r\n\r\n");
    if (bodyStart != std::string::npos) response.body = answer.substr(bodyStart + 4);
    return response;
}

}  // namespace platform::app
