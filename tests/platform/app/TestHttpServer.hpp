#pragma once
// Test helper: an HTTP server on 127.0.0.1 with an ephemeral port that accepts one connection
// on a thread of its own, reads one request (headers and Content-Length body), answers with a
// fixed status line and closes. It waits at most `timeoutMs` for the connection and the request,
// so it always stops by itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

namespace http_test {

struct Request {
    bool received = false;
    std::string method;
    std::string path;
    std::string headers;   // the header block, lines separated by CR LF
    std::string body;
    std::string header(const std::string& name) const {
        const std::string key = "\r\n" + name + ": ";
        const auto at = ("\r\n" + headers).find(key);
        if (at == std::string::npos) return "";
        const std::string rest = ("\r\n" + headers).substr(at + key.size());
        return rest.substr(0, rest.find("\r\n"));
    }
};

class TestHttpServer {
public:
    /// `answer` is sent as is before closing (e.g. "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok").
    explicit TestHttpServer(std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
                            int timeoutMs = 20000)
        : answer_(std::move(answer)), timeoutMs_(timeoutMs) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) throw std::runtime_error("test server: socket");
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 1) != 0) {
            ::close(listener_);
            throw std::runtime_error("test server: bind");
        }
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        result_ = std::async(std::launch::async, [this] { return serve(); });
    }
    ~TestHttpServer() {
        if (result_.valid()) result_.wait();
        ::close(listener_);
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    /// Waits for the server to finish (request served or timed out).
    Request request() { return result_.get(); }

private:
    Request serve() {
        Request r;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
        const auto left = [&] {
            return static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                       .count()));
        };
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, left()) <= 0) return r;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) return r;
        std::string data;
        char buffer[8192];
        std::size_t need = std::string::npos;
        while (left() > 0) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, left()) <= 0) break;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
            const auto headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos && need == std::string::npos) {
                r.headers = data.substr(0, headEnd);
                const std::string line = r.headers.substr(0, r.headers.find("\r\n"));
                r.method = line.substr(0, line.find(' '));
                r.path = line.substr(line.find(' ') + 1, line.rfind(' ') - line.find(' ') - 1);
                const std::string length = r.header("Content-Length");
                need = headEnd + 4 + (length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10));
            }
            if (need != std::string::npos && data.size() >= need) {
                r.body = data.substr(data.find("\r\n\r\n") + 4);
                r.received = true;
                break;
            }
        }
        if (!answer_.empty()) ::send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ::close(fd);
        return r;
    }

    std::string answer_;
    int timeoutMs_;
    int listener_ = -1;
    int port_ = 0;
    std::future<Request> result_;
};

}  // namespace http_test
