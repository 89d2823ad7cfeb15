// The crash report's upload: a plain HTTP/1.1 POST to a server the test starts on 127.0.0.1.
#include <gtest/gtest.h>

#include "platform/app/HttpPost.hpp"
#include "platform/app/TestHttpServer.hpp"
#include "platform/core/Error.hpp"

using platform::app::HttpPost;

TEST(HttpPost, ParsesServerAddresses) {
    struct Case {
        std::string text;
        std::string host;
        std::string port;
    };
    // Without a port, 80 is used; an IPv6 host is written in brackets, and the brackets are
    // removed from the host.
    for (const Case& c : std::vector<Case>{{"reports.example", "reports.example", "80"},
                                           {"127.0.0.1:8080", "127.0.0.1", "8080"},
                                           {"[::1]:99", "::1", "99"},
                                           {"[::1]", "::1", "80"}}) {
        SCOPED_TRACE(c.text);
        const auto a = HttpPost::parseAddress(c.text);
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
    }
    // Rejected: empty text, an empty or non-numeric port, ports 70000 and 0, an empty host, an
    // unclosed bracket and text after the bracket.
    for (const std::string bad : {"", "host:", "host:x1", "host:70000", "host:0", ":80", "[::1", "[::1]x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(HttpPost::parseAddress(bad), platform::core::Error);
    }
}

TEST(HttpPost, SendsTheBodyToThePathAndReadsTheStatus) {
    http_test::TestHttpServer server("HTTP/1.1 201 Created\r\nContent-Length: 4\r\n\r\ndone");
    // The length is given, so the embedded NUL is kept; all 13 bytes, CR and LF included, must
    // arrive unchanged.
    const std::string payload = std::string("binary\0data\r\n", 13);
    const auto response =
        HttpPost::send(HttpPost::parseAddress(server.address()), "/crashreport/index.php", "application/zip",
                       std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(payload.data()),
                                                     payload.size()),
                       5000);
    // The numeric status, the full status line and the body are read from the reply.
    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.statusLine, "HTTP/1.1 201 Created");
    EXPECT_EQ(response.body, "done");
    const auto request = server.request();
    ASSERT_TRUE(request.received);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/crashreport/index.php");
    // The Host header carries the address text as given, port included.
    EXPECT_EQ(request.header("Host"), server.address());
    EXPECT_EQ(request.header("Content-Type"), "application/zip");
    EXPECT_EQ(request.header("Connection"), "close");
    EXPECT_EQ(request.body, payload);
}

TEST(HttpPost, AnAnswerThatIsNotHttpIsAnError) {
    // The server answers with "hello", which has no HTTP status line.
    http_test::TestHttpServer server("hello");
    const std::uint8_t body[] = {1, 2, 3};
    try {
        HttpPost::send(HttpPost::parseAddress(server.address()), "/", "text/plain", body, 5000);
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("is not HTTP"), std::string::npos) << e.what();
    }
}

TEST(HttpPost, AServerThatIsNotThereIsAnError) {
    int port = 0;
    {
        http_test::TestHttpServer gone("", 1);   // takes a free port, then closes it
        port = gone.port();
    }
    const std::uint8_t body[] = {1};
    try {
        // Nothing listens on the port any more, so the connection fails and the error names the
        // address.
        HttpPost::send(HttpPost::parseAddress("127.0.0.1:" + std::to_string(port)), "/", "text/plain", body, 2000);
        FAIL() << "no error";
    } catch (const platform::core::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Could not connect to 127.0.0.1:"), std::string::npos) << e.what();
    }
}
